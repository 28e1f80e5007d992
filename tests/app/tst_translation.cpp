// The Russian translation is compiled beside the program and complete.
#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

// Both checks read build outputs whose locations come from the macros ZOZIDE_BIN_DIR and
// ZOZIDE_TS_FILE.
class TranslationTest : public QObject {
    Q_OBJECT

private slots:
    void compiledTranslationLoadsFromTheProgramFolder()
    {
        QTranslator translator;
        // QTranslator::load tries "language_ru" with the .qm suffix in the program folder; a
        // failure here means the compiled file is not there.
        QVERIFY(translator.load(QStringLiteral("language_ru"), QStringLiteral(ZOZIDE_BIN_DIR)));
        // Lookups go by context and source text, so leading and trailing spaces are part of the
        // key.
        QCOMPARE(translator.translate("FClient", "Error "), QStringLiteral("Ошибка "));
        QCOMPARE(translator.translate("FClient", " in Command 0x"),
                 QStringLiteral(" в команде 0x"));
        QCOMPARE(translator.translate("MainWindow", "Zozide Settings"),
                 QStringLiteral("Настройка Zozide"));
    }

    void everyTextIsTranslated()
    {
        QFile file(QStringLiteral(ZOZIDE_TS_FILE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString source;
        QStringList untranslated;
        int messages = 0;
        // The last source text read is kept, so each translation element is charged to the source
        // just before it.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) {
                continue;
            }
            if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                ++messages;
                const bool unfinished =
                    xml.attributes().value(QStringLiteral("type")) == QLatin1String("unfinished");
                // A translation marked unfinished counts as untranslated without its text being
                // read; any other translation counts only if its text is empty.
                if (unfinished || xml.readElementText().isEmpty()) {
                    untranslated << source;
                }
            }
        }
        QVERIFY(!xml.hasError());
        // With zero messages the completeness check would pass without testing anything, for
        // example on an empty file.
        QVERIFY(messages > 0);
        // The failure message lists every untranslated source text, separated by " | ".
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QStringLiteral(" | "))));
    }
};

QTEST_GUILESS_MAIN(TranslationTest)
#include "tst_translation.moc"
