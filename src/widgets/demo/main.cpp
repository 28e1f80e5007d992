// A gallery of the operator widgets, for looking at them by eye.
// zozide-widgets-demo [--screenshot FILE]: with --screenshot the window (and the keypad, opened
// on one parameter) is grabbed into FILE once shown, and the program exits.
#include "widgets/cbuttonlight.h"
#include "widgets/cparameter.h"
#include "widgets/cspindlemeasure.h"
#include "widgets/cswitcher.h"
#include "widgets/popupa.h"
#include "widgets/qledindicator.h"
#include "widgets/styles.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Unit for the switch buttons and the tile sizes below; scaled sizes truncate, e.g. int(61 * 2.6)
// = 158.
constexpr int kBaseUnit = 61;

// The gallery window: four group boxes of widgets and a log line that shows only the latest
// signal.
class Gallery : public QWidget {
public:
    Gallery()
    {
        setWindowTitle(QStringLiteral("Zozide widgets"));
        // One keypad, parented to the gallery, serves every parameter; openKeypad rebinds it on
        // each call.
        keypad = new PopupA(this);
        auto* outer = new QVBoxLayout(this);
        outer->addWidget(buildParameters());
        outer->addWidget(buildSwitchers());
        outer->addWidget(buildLamps());
        outer->addWidget(buildTiles());
        log = new QLabel(QStringLiteral("Touch a value to open the keypad."));
        outer->addWidget(log);
    }

    /// Opens the keypad on p centred on the gallery, as the main window does.
    void openKeypad(cParameter* p, QLineEdit::EchoMode echo = QLineEdit::Normal)
    {
        keypad->setEchoMode(echo);
        // Centred from the keypad's current size, before the parameter is bound and the keypad is
        // shown.
        keypad->move((width() - keypad->width()) / 2, (height() - keypad->height()) / 2);
        keypad->setParameter(p);
        keypad->show();
    }

    PopupA* keypad = nullptr;
    // Kept for the screenshot mode, which opens the keypad on it.
    cParameter* firstParameter = nullptr;

private:
    void report(const QString& text) { log->setText(text); }

    cParameter* addParameter(QHBoxLayout* row, cParameter* p, int width = 120)
    {
        p->button()->setFixedWidth(width);
        row->addLayout(p);
        // Every parameter feeds the same keypad and the same log line.
        connect(p, &cParameter::click_button, this,
                [this](cParameter* sender) { openKeypad(sender); });
        // The pointer refers to a value that lives only during the emission, so it is read at once
        // and never stored.
        connect(p, &cParameter::changed_valueD, this,
                [this](double* v) { report(QStringLiteral("changed_valueD(%1)").arg(*v)); });
        connect(p, &cParameter::changed_valueS, this,
                [this](QString* s) { report(QStringLiteral("changed_valueS(%1)").arg(*s)); });
        return p;
    }

    QGroupBox* buildParameters()
    {
        auto* box = new QGroupBox(QStringLiteral("cParameter"));
        auto* row = new QHBoxLayout(box);
        firstParameter = addParameter(row, new cParameter(QStringLiteral("Position, mm"), true,
                                                          12.5, 2, ButtonStyle::position()));
        addParameter(
            row, new cParameter(QStringLiteral("ADC code"), true, 2048, 0, ButtonStyle::adcCode()));
        // A zero initial value makes cParameter apply the neutral style, so the style passed here
        // shows only after a non-zero write or setEnabled(true).
        addParameter(row, new cParameter(QStringLiteral("Zero value"), true, 0.0, 2,
                                         ButtonStyle::zeroCodeAndTime()));
        auto* coefficient = addParameter(
            row, new cParameter(QStringLiteral("Kp"), true, 1.25, 3, ButtonStyle::coefficient()));
        // The range narrows after 1.25 was written; the setters do not recheck the shown value,
        // and 1.25 lies inside 0..100 anyway.
        coefficient->setMinimum(0);
        coefficient->setMaximum(100);
        auto* disabled = addParameter(
            row, new cParameter(QStringLiteral("Disabled"), true, 7.0, 1, ButtonStyle::plain()));
        // Disabling also swaps in the neutral style; enabling again would restore the own style.
        disabled->setEnabled(false);
        // Text mode keeps "007" as typed; it is accepted because it converts to 7, which lies
        // inside 0..99999.
        addParameter(row, new cParameter(QStringLiteral("Text mode"), true, QStringLiteral("007"),
                                         ButtonStyle::plain()));
        auto* green = addParameter(
            row, new cParameter(QStringLiteral("setColor(\"green\")"), true, 3.0, 1, QString()));
        // Replaces the empty own style with a flat green one and applies it at once.
        green->setColor(QStringLiteral("green"));
        return box;
    }

    cSwitcher* addSwitcher(QHBoxLayout* row, cSwitcher* s)
    {
        // On the switcher built with a period parameter, this also resizes that parameter's
        // button.
        s->setButtonSize(kBaseUnit, kBaseUnit);
        s->button()->setIcon(QIcon(QStringLiteral(":resource/images/switch.png")));
        // int(61 * 0.8) = int(48.8) = 48 pixels.
        const int icon = int(kBaseUnit * 0.8);
        s->button()->setIconSize(QSize(icon, icon));
        s->setSubtitleSize(260, 60);
        row->addLayout(s);
        // Connected after construction, so the status_changed that a constructor emits for a true
        // initial status is not logged.
        connect(s, &cSwitcher::status_changed, this, [this](bool on) {
            report(QStringLiteral("status_changed(%1)").arg(on ? "true" : "false"));
        });
        return s;
    }

    QGroupBox* buildSwitchers()
    {
        auto* box = new QGroupBox(QStringLiteral("cSwitcher"));
        auto* row = new QHBoxLayout(box);
        addSwitcher(row, new cSwitcher(QStringLiteral("Feedback"),
                                       QStringLiteral("Switch the channel's feedback"), true, false,
                                       false));
        addSwitcher(row, new cSwitcher(QStringLiteral("Output"), QStringLiteral("4..20 mA on"),
                                       true, true, false));
        addSwitcher(row, new cSwitcher(QStringLiteral("Disabled"), QStringLiteral("Cannot switch"),
                                       false, true, false));
        auto* period = addSwitcher(row, new cSwitcher(QStringLiteral("Moments"),
                                                      QStringLiteral("with period parameter"), true,
                                                      false, true));
        // The switcher hands over its period parameter, which the keypad then edits like any
        // other.
        connect(period, &cSwitcher::click_param_button, this,
                [this](cParameter* p) { openKeypad(p); });
        return box;
    }

    QGroupBox* buildLamps()
    {
        auto* box = new QGroupBox(QStringLiteral("cButtonLight and QLedIndicator"));
        auto* row = new QHBoxLayout(box);
        row->addLayout(new cButtonLight(QStringLiteral("Light"), QStringLiteral("latched off"),
                                        true, false, true, ButtonStyle::adcCode()));
        row->addLayout(new cButtonLight(QStringLiteral("Light"), QStringLiteral("latched on"), true,
                                        true, true, ButtonStyle::adcCode()));
        // Three colours in both states give six LED columns.
        for (const char* colour : {"green", "red", "yellow"}) {
            for (bool on : {true, false}) {
                auto* column = new QVBoxLayout;
                auto* led = new QLedIndicator;
                led->setColor(QString::fromLatin1(colour));
                led->setState(on);
                led->setFixedSize(60, 40);
                column->addWidget(led, 0, Qt::AlignHCenter);
                column->addWidget(
                    new QLabel(QStringLiteral("%1 %2").arg(colour).arg(on ? "on" : "off")), 0,
                    Qt::AlignHCenter);
                row->addLayout(column);
            }
        }
        return box;
    }

    QGroupBox* buildTiles()
    {
        auto* box = new QGroupBox(QStringLiteral("cSpindleMeasure"));
        auto* row = new QHBoxLayout(box);
        const QStringList captions{
            QStringLiteral("status 0 neutral"), QStringLiteral("status 1 good"),
            QStringLiteral("status 2 warning"), QStringLiteral("status 3 fault"),
            QStringLiteral("highlight 1"),      QStringLiteral("highlight 2")};
        for (int i = 0; i < captions.size(); ++i) {
            auto* tile = new cSpindleMeasure;
            // After truncation the panel is 158 by 97 and the button 146 by 54.
            tile->panel()->setFixedSize(int(kBaseUnit * 2.6), int(kBaseUnit * 1.6));
            tile->valueButton()->setFixedSize(int(kBaseUnit * 2.4), int(kBaseUnit * 0.9));
            tile->setColor(ButtonStyle::plain());
            tile->setTopNumber(i);
            tile->setCaption(captions[i]);
            // Each tile first shows "0", then its value with 2 decimals, e.g. 1234.5678 / 2 shows
            // "617.28"; each text that differs from the shown one refits the font.
            tile->setValue(0, 0);
            tile->setValue(1234.5678 / (i + 1), 2);
            // Tiles 0 to 3 take statuses 0 to 3, and tiles 4 and 5 take highlights 1 and 2; for
            // tile 0, setStatus(0) changes nothing, because 0 is the initial status.
            if (i < 4) {
                tile->setStatus(i);
            } else {
                tile->setHighlight(i - 3);
            }
            row->addLayout(tile);
            connect(tile, &cSpindleMeasure::click_button, this, [this](QPushButton* b) {
                // The tile sends its value button, so the log shows the displayed text.
                report(QStringLiteral("tile click_button(%1)").arg(b->text()));
            });
        }
        return box;
    }

    QLabel* log = nullptr;
};

/// The gallery and, when open, the keypad to its right, in one picture.
QImage composeScreenshot(Gallery* gallery)
{
    const QPixmap window = gallery->grab();
    QPixmap keypad;
    // A hidden keypad is not grabbed and adds neither gap nor width.
    if (gallery->keypad->isVisible()) {
        keypad = gallery->keypad->grab();
    }
    const int gap = keypad.isNull() ? 0 : 20;
    // The height is the taller of the two pictures; any area neither covers keeps the grey fill.
    QImage image(window.width() + gap + keypad.width(), std::max(window.height(), keypad.height()),
                 QImage::Format_RGB32);
    image.fill(QColor(60, 60, 60));
    QPainter painter(&image);
    painter.drawPixmap(0, 0, window);
    if (!keypad.isNull()) {
        painter.drawPixmap(window.width() + gap, 0, keypad);
    }
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Grab the gallery into FILE and exit."),
                                        QStringLiteral("FILE"));
    parser.addOption(screenshot);
    parser.process(app);

    // If the resource font fails to load, the family list is empty and the default application
    // font stays.
    const int fontId =
        QFontDatabase::addApplicationFont(QStringLiteral(":resource/fonts/DejaVuSans.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (!families.isEmpty()) {
        // Size and weight -1 keep the default point size and weight; only the family changes.
        QApplication::setFont(QFont(families.first(), -1, -1, false));
    }

    Gallery gallery;
    gallery.show();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Open the keypad on the first parameter and type an entry, then grab once everything
        // has been laid out and painted.
        QTimer::singleShot(200, &gallery, [&gallery] {
            gallery.openKeypad(gallery.firstParameter);
            for (int code : {1, 5, int(PopupA::KeyPoint), 7, 5}) {
                gallery.keypad->pressKey(code);
            }
        });
        // The grab waits another 600 ms; a failed save ends the program with exit code 1.
        QTimer::singleShot(800, &gallery, [&gallery, file] {
            const bool saved = composeScreenshot(&gallery).save(file);
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    // Without --screenshot the gallery runs until its window is closed.
    return QApplication::exec();
}
