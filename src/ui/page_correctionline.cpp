/*
 * The Correction Line page builds a table of rising ("Up Line") and falling ("Down Line") points,
 * each point a current, an oil flow, a "=" button and a correction, and beside it an extras group
 * of switches and ideal-line parameters, and keeps a plot in step with them. The value widgets go
 * into the shared PageWidgets arrays, while the page keeps its own button arrays so that a click
 * can be matched to its row and branch. "=" hands the branch's currents and flows and the ideal
 * line (tilt, offset, count of points) to correction::computePoint, then writes the result into
 * the correction parameter or collects the reason it failed. Value edits, copies and calculations
 * all end in refreshPlot, which does nothing until build has created the plot.
 */
#include "ui/page_correctionline.h"

#include "app/globaldata.h"
#include "app/pagewidgets.h"
#include "procedures/correctionline.h"
#include "ui/mainwindow.h"
#include "views/correctionplot.h"
#include "widgets/cparameter.h"
#include "widgets/cswitcher.h"
#include "widgets/styles.h"

#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include <qcustomplot.h>

#include <algorithm>
#include <vector>

namespace {

// Both branches share one flat array per column, with the rising points first: index = branch *
// kPoints + point, so with 20 points the falling branch's third point is 1 * 20 + 2 = 22.
constexpr int kPoints = CorrectionLinePage::kPoints;

/// Table columns: "Point", rising (current, flow, "=", correction), "Copy", falling (...).
constexpr int kPointColumn = 0;
constexpr int kCopyColumn = 5;
// The rising branch takes columns 1 to 4 and the falling branch 6 to 9, with "Copy" in column 5
// between them; any branch other than 0 maps to 6.
int branchColumn(int branch)
{
    return branch == 0 ? 1 : 6;
}
constexpr int kFirstRow = 2; ///< after the branch header and the column captions
/// Row height in base units: tall enough for values in a readable font, low enough for 20
/// points and the headers in the tab at 1280x800.
constexpr double kRowHeight = 0.42;
/// Width of the captions and switch titles beside the table, in base units.
constexpr double kExtraCaptionWidth = 1.8;

// Bold, centred and word-wrapped; the branch headers use 9 points and the column captions 7.
QLabel* headerLabel(const QString& text, int pointSize)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    label->setFont(font);
    return label;
}

/// Gives a word-wrapped label the fixed width `width` and the largest font up to `maxPoints` in
/// which its longest word fits that width, so that wrapping never cuts a word.
void fitWrappedLabel(QLabel* label, int width, int maxPoints)
{
    // Sizes are tried from maxPoints down to this floor, and the first size whose longest word
    // fits is kept.
    constexpr int kMinPoints = 8;
    label->setWordWrap(true);
    const QStringList words = label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QFont font = label->font();
    int longest = 0;
    // Example: maxPoints 9. If the longest word at 9 points plus both margins and 2 pixels fits
    // `width`, the loop stops at 9; otherwise 8 is tried. If nothing fits, the loop ends with the
    // font at 8 and `longest` measured at 8. A label with no words gives longest 0, so the first
    // size is kept.
    for (int points = maxPoints; points >= kMinPoints; --points) {
        font.setPointSize(points);
        const QFontMetrics metrics(font);
        longest = 0;
        for (const QString& word : words) {
            longest = std::max(longest, metrics.horizontalAdvance(word));
        }
        if (longest + 2 * label->margin() + 2 <= width) {
            break;
        }
    }
    // A word longer than the width even in the smallest font widens the label instead.
    label->setFixedWidth(std::max(width, longest + 2 * label->margin() + 2));
    label->setFont(font);
}

} // namespace

CorrectionLinePage::CorrectionLinePage(MainWindow* window)
    : SettingsPage(window)
{
}

void CorrectionLinePage::build()
{
    // The table and extras must exist before the plot, because refreshPlot reads their parameters;
    // while m_plot is still null, value signals raised during building draw nothing.
    buildTable();
    buildExtras();
    auto* customPlot = window()->findChild<QCustomPlot*>(QStringLiteral("wgCorrLine"));
    m_plot = new CorrectionPlot(customPlot, this);
    // Whatever calls the shared correctionLineApplied hook gets the plot redrawn from the values
    // now in the widgets.
    pages().correctionLineApplied = [this] { refreshPlot(); };
    refreshPlot();
}

void CorrectionLinePage::buildTable()
{
    // Without the "grCorrLine" group layout no table is built.
    QGridLayout* grid = group(QStringLiteral("grCorrLine"));
    if (grid == nullptr) {
        return;
    }
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);
    grid->setContentsMargins(4, 4, 4, 4);
    const int rowHeight = unitSize(kRowHeight);
    const int smallWidth = unitSize(0.45);

    grid->addWidget(headerLabel(tr("Up Line"), 9), 0, branchColumn(0), 1, 4);
    grid->addWidget(headerLabel(tr("Down Line"), 9), 0, branchColumn(1), 1, 4);
    grid->addWidget(headerLabel(tr("Point"), 7), 1, kPointColumn);
    grid->addWidget(headerLabel(tr("Copy"), 7), 1, kCopyColumn);
    for (int b = 0; b < kBranches; ++b) {
        const int c = branchColumn(b);
        grid->addWidget(headerLabel(tr("Current, mA"), 7), 1, c);
        grid->addWidget(headerLabel(tr("Oil flow, l/min"), 7), 1, c + 1);
        grid->addWidget(headerLabel(tr("Calc"), 7), 1, c + 2);
        grid->addWidget(headerLabel(tr("Correction"), 7), 1, c + 3);
    }

    // Captures the pixel sizes by reference, so it is used only inside this function.
    const auto darkButton = [&](const QString& text, const QString& name) {
        auto* button = new QPushButton(text);
        button->setStyleSheet(ButtonStyle::dark());
        button->setFixedSize(smallWidth, rowHeight);
        button->setObjectName(name);
        fitOneLineButtonFont(button, 4);
        return button;
    };

    PageWidgets& p = pages();
    for (int i = 0; i < kPoints; ++i) {
        const int row = kFirstRow + i;
        auto* number = new QLabel(QString::number(i + 1));
        number->setAlignment(Qt::AlignCenter);
        grid->addWidget(number, row, kPointColumn);
        for (int b = 0; b < kBranches; ++b) {
            const int j = b * kPoints + i;
            const int c = branchColumn(b);
            const QString suffix = QStringLiteral("_%1_%2").arg(b).arg(i);
            // One spec is reused for the three parameters, so a field not reset carries over: the
            // flow keeps decimals 1 and width 0.85 from the current, and only the correction
            // changes them, to 3 and 0.9.
            ParameterSpec look;
            look.showCaption = false;
            look.heightFactor = kRowHeight;
            look.widthFactor = 0.85;

            look.caption = tr("Current, mA");
            look.decimals = 1;
            look.style = ButtonStyle::position();
            look.minimum = -15;
            look.maximum = 15;
            look.objectName = QStringLiteral("parCorrCurrent") + suffix;
            cParameter* current = makeParameter(look);

            look.caption = tr("Oil flow, l/min");
            look.style = ButtonStyle::zeroCodeAndTime();
            look.minimum = -100;
            look.maximum = 100;
            look.objectName = QStringLiteral("parCorrOilFlow") + suffix;
            cParameter* flow = makeParameter(look);

            look.caption = tr("Correction");
            look.decimals = 3;
            look.style = ButtonStyle::adcCode();
            look.minimum = -1;
            look.maximum = 1;
            look.widthFactor = 0.9;
            look.objectName = QStringLiteral("parCorrCorrection") + suffix;
            cParameter* correction = makeParameter(look);

            QPushButton* calc =
                darkButton(QStringLiteral("="), QStringLiteral("btnCorrCalc") + suffix);
            // The button itself is passed on, so calculate can find it among m_pointCalc and
            // compute just this point.
            connect(calc, &QPushButton::clicked, this, [this, calc] { calculate(calc); });
            m_pointCalc[size_t(j)] = calc;

            grid->addLayout(current, row, c);
            grid->addLayout(flow, row, c + 1);
            grid->addWidget(calc, row, c + 2);
            grid->addLayout(correction, row, c + 3);

            // Any edit to a point redraws the plot.
            for (cParameter* parameter : {current, flow, correction}) {
                connect(parameter, &cParameter::changed_valueD, this,
                        [this](double*) { refreshPlot(); });
            }
            p.corrCurrent[size_t(j)] = current;
            p.corrOilFlow[size_t(j)] = flow;
            p.corrCorrection[size_t(j)] = correction;
        }
        QPushButton* copy =
            darkButton(QStringLiteral(">>"), QStringLiteral("btnCorrCopy_%1").arg(i));
        connect(copy, &QPushButton::clicked, this, [this, copy] { copyRow(copy); });
        grid->addWidget(copy, row, kCopyColumn);
        m_copy[size_t(i)] = copy;
    }
    // One "=" per branch sits below the last point row, spanning the branch's "Calc" and
    // "Correction" columns, and computes every point of that branch.
    for (int b = 0; b < kBranches; ++b) {
        QPushButton* calc =
            darkButton(QStringLiteral("="), QStringLiteral("btnCorrCalcBranch_%1").arg(b));
        calc->setFixedWidth(unitSize(0.9));
        fitOneLineButtonFont(calc, 8);
        calc->setToolTip(b == 0 ? tr("Calculate the Up Line") : tr("Calculate the Down Line"));
        connect(calc, &QPushButton::clicked, this, [this, calc] { calculate(calc); });
        grid->addWidget(calc, kFirstRow + kPoints, branchColumn(b) + 2, 1, 2, Qt::AlignCenter);
        m_branchCalc[size_t(b)] = calc;
    }
    // The empty row below the branch buttons takes the spare height, so the rows stay at their
    // fixed height.
    grid->setRowStretch(kFirstRow + kPoints + 1, 1);
}

void CorrectionLinePage::buildExtras()
{
    QGridLayout* grid = group(QStringLiteral("grCorrLineDop"));
    if (grid == nullptr) {
        return;
    }
    PageWidgets& p = pages();
    const auto caption = [this](const QString& text) {
        QLabel* label = headerLabel(text, 8);
        fitWrappedLabel(label, unitSize(kExtraCaptionWidth), 8);
        return label;
    };
    // The switch is restacked with its button in row 0 and its title wrapped beneath it in row 1,
    // both spanning two columns, so the column is no wider than kExtraCaptionWidth.
    const auto switcher = [this](const QString& title, const QString& name) {
        auto* sw = new cSwitcher(title, QString());
        sw->setButtonSize(unitSize(0.8), unitSize(0.8));
        sw->button()->setIcon(QIcon(QStringLiteral(":resource/images/switch.png")));
        sw->button()->setIconSize(QSize(unitSize(0.65), unitSize(0.65)));
        sw->button()->setObjectName(name);
        // The title under the button, so that the switch column is no wider than a caption.
        QLabel* titleLabel = sw->titleLabel();
        sw->removeWidget(titleLabel);
        sw->addWidget(titleLabel, 1, 0, 1, 2, Qt::AlignHCenter | Qt::AlignTop);
        sw->removeWidget(sw->button());
        sw->addWidget(sw->button(), 0, 0, 1, 2, Qt::AlignHCenter | Qt::AlignBottom);
        titleLabel->setAlignment(Qt::AlignCenter);
        fitWrappedLabel(titleLabel, unitSize(kExtraCaptionWidth), 9);
        return sw;
    };
    const auto parameter = [this](const QString& label, const QString& style, double minimum,
                                  double maximum, int decimals, const QString& name) {
        ParameterSpec look;
        look.caption = label;
        look.decimals = decimals;
        look.style = style;
        look.minimum = minimum;
        look.maximum = maximum;
        look.widthFactor = 1.5;
        look.heightFactor = 0.6;
        look.objectName = name;
        cParameter* parameter = makeParameter(look);
        // Long captions wrap within the button's width instead of widening the tab.
        QLabel* captionLabel = parameter->captionLabel();
        captionLabel->setAlignment(Qt::AlignCenter);
        fitWrappedLabel(captionLabel, unitSize(kExtraCaptionWidth), 9);
        return parameter;
    };

    p.correctionOn = switcher(tr("Correction On/Off"), QStringLiteral("swCorrectionOn"));
    grid->addLayout(p.correctionOn, 1, 0, Qt::AlignCenter);

    grid->addWidget(caption(tr("Count of points")), 0, 1);
    // The range 1..20 matches the "Count of points" reason reported by computePoint.
    p.corrCount = parameter(tr("Count of points"), ButtonStyle::zeroCodeAndTime(), 1, 20, 0,
                            QStringLiteral("parCorrCount"));
    grid->addLayout(p.corrCount, 1, 1);
    grid->addWidget(caption(tr("Ideal line coef.")), 0, 2);
    p.corrTilt =
        parameter(tr("Tilt line"), ButtonStyle::adcCode(), -5, 5, 2, QStringLiteral("parCorrTilt"));
    grid->addLayout(p.corrTilt, 1, 2);
    grid->addWidget(caption(tr("Ideal line offset")), 0, 3);
    p.corrOffsetY = parameter(tr("Offset Y, L/min"), ButtonStyle::adcCode(), -40, 40, 1,
                              QStringLiteral("parCorrOffsetY"));
    grid->addLayout(p.corrOffsetY, 1, 3);
    // Count, tilt and offset define the ideal line, so they redraw the plot; the no-sensing-zone
    // parameters are not connected here.
    for (cParameter* redraws : {p.corrCount, p.corrTilt, p.corrOffsetY}) {
        connect(redraws, &cParameter::changed_valueD, this, [this](double*) { refreshPlot(); });
    }

    p.noSensingZoneOn =
        switcher(tr("No Sensing Zone(On/Off)"), QStringLiteral("swNoSensingZoneOn"));
    grid->addLayout(p.noSensingZoneOn, 3, 0, Qt::AlignCenter);
    grid->addWidget(caption(tr("No Sensing Zone-")), 2, 1);
    p.noSensingZoneMinus = parameter(tr("No Sensing Zone -, mA"), ButtonStyle::adcCode(), -5, 0, 1,
                                     QStringLiteral("parNoSensingZoneMinus"));
    grid->addLayout(p.noSensingZoneMinus, 3, 1);
    grid->addWidget(caption(tr("No Sensing Zone+")), 2, 2);
    p.noSensingZonePlus = parameter(tr("No Sensing Zone +, mA"), ButtonStyle::adcCode(), 0, 5, 1,
                                    QStringLiteral("parNoSensingZonePlus"));
    grid->addLayout(p.noSensingZonePlus, 3, 2);
}

// Returns null for a branch or point out of range instead of indexing past the array.
QPushButton* CorrectionLinePage::pointCalcButton(int branch, int point) const
{
    if (branch < 0 || branch >= kBranches || point < 0 || point >= kPoints) {
        return nullptr;
    }
    return m_pointCalc[size_t(branch * kPoints + point)];
}

QPushButton* CorrectionLinePage::branchCalcButton(int branch) const
{
    return branch >= 0 && branch < kBranches ? m_branchCalc[size_t(branch)] : nullptr;
}

QPushButton* CorrectionLinePage::copyButton(int row) const
{
    return row >= 0 && row < kPoints ? m_copy[size_t(row)] : nullptr;
}

namespace {

// A missing parameter counts as 0.0, so the computation and the plot still get a full set of
// values.
double valueOf(const cParameter* parameter)
{
    return parameter != nullptr ? parameter->value() : 0.0;
}

// Collects the kPoints values of one branch in point order from the flat array, for example
// indices 20..39 for branch 1 with 20 points.
std::vector<double> branchValues(const std::array<cParameter*, PageWidgets::kCorrectionPoints>& all,
                                 int branch)
{
    std::vector<double> values;
    values.reserve(size_t(kPoints));
    for (int i = 0; i < kPoints; ++i) {
        values.push_back(valueOf(all[size_t(branch * kPoints + i)]));
    }
    return values;
}

// The ideal line is built from tilt, Y offset and count of points in that order; the count reaches
// it as a double.
correction::IdealLine idealLine(const PageWidgets& p)
{
    return {valueOf(p.corrTilt), valueOf(p.corrOffsetY), valueOf(p.corrCount)};
}

} // namespace

// Each point is computed from the whole branch, not just its own row. A value is written only when
// the outcome is Computed and the target accepts it; any other case counts one failure, and the
// text is kept only for the first.
void CorrectionLinePage::computePoint(int branch, int point, int* failures, QString* firstReason)
{
    const PageWidgets& p = pages();
    const correction::Result result =
        correction::computePoint(branchValues(p.corrCurrent, branch),
                                 branchValues(p.corrOilFlow, branch), point, idealLine(p));
    cParameter* target = p.corrCorrection[size_t(branch * kPoints + point)];
    QString reason;
    switch (result.outcome) {
    case correction::Outcome::Computed:
        // setValue returns false for a value the parameter does not accept, and that is reported
        // as a failure.
        if (target != nullptr && target->setValue(double(result.value))) {
            return;
        }
        reason = tr("the value %1 is not accepted").arg(double(result.value));
        break;
    case correction::Outcome::NoLastPoint:
        reason = tr("\"Count of points\" must be 1 to 20");
        break;
    case correction::Outcome::ZeroIdealFlow:
        reason = tr("the ideal flow at the last point is 0");
        break;
    case correction::Outcome::NotFinite:
        reason = tr("the result is not a number");
        break;
    case correction::Outcome::OutOfRange:
        reason = tr("%1 lies outside -1..1").arg(double(result.value), 0, 'f', 3);
        break;
    case correction::Outcome::NoPoint:
        reason = tr("no such point");
        break;
    }
    // Later failures only raise the count, so the status names the first point that failed.
    if (++*failures == 1) {
        *firstReason = tr("%1, point %2: %3")
                           .arg(branch == 0 ? tr("Up Line") : tr("Down Line"))
                           .arg(point + 1)
                           .arg(reason);
    }
}

// The sender selects the points: a branch button selects all points of its branch, a point button
// only its own. A sender matching neither gives no computation and no status, but the plot is
// still redrawn.
void CorrectionLinePage::calculate(QObject* sender)
{
    if (sender == nullptr) {
        return;
    }
    int failures = 0;
    QString firstReason;
    for (int b = 0; b < kBranches; ++b) {
        const bool wholeBranch = sender == m_branchCalc[size_t(b)];
        for (int i = 0; i < kPoints; ++i) {
            if (wholeBranch || sender == m_pointCalc[size_t(b * kPoints + i)]) {
                computePoint(b, i, &failures, &firstReason);
            }
        }
    }
    // No failure shows nothing; one quotes its reason; several show the count and the first
    // reason.
    if (failures == 1) {
        data()->showStatus(tr("Correction not computed: %1").arg(firstReason));
    } else if (failures > 1) {
        data()->showStatus(
            tr("Correction not computed for %1 points; first: %2").arg(failures).arg(firstReason));
    }
    refreshPlot();
}

// Copies row i one way, from rising to falling, for the current, flow and correction; a pair with
// a missing side is skipped.
void CorrectionLinePage::copyRow(QObject* sender)
{
    const PageWidgets& p = pages();
    for (int i = 0; i < kPoints; ++i) {
        if (sender != nullptr && sender == m_copy[size_t(i)]) {
            const auto up = size_t(i);
            const auto down = size_t(kPoints + i);
            const std::array<std::pair<cParameter*, cParameter*>, 3> pairs = {
                {{p.corrCurrent[up], p.corrCurrent[down]},
                 {p.corrOilFlow[up], p.corrOilFlow[down]},
                 {p.corrCorrection[up], p.corrCorrection[down]}}};
            for (const auto& pair : pairs) {
                if (pair.first != nullptr && pair.second != nullptr) {
                    pair.second->setValue(pair.first->value());
                }
            }
            refreshPlot();
            return;
        }
    }
}

// Redraws the ideal line and both branches from the values in the widgets; before build has made
// the plot it returns at once.
void CorrectionLinePage::refreshPlot()
{
    if (m_plot == nullptr) {
        return;
    }
    const PageWidgets& p = pages();
    const correction::PlotLines lines = correction::plotLines(
        branchValues(p.corrCurrent, 0), branchValues(p.corrOilFlow, 0),
        branchValues(p.corrCurrent, 1), branchValues(p.corrOilFlow, 1), idealLine(p));
    // Carries only the x and y of each correction series over into the plot's own series type.
    const auto series = [](const correction::Series& s) {
        return CorrectionPlot::Series{s.x, s.y};
    };
    m_plot->show(series(lines.ideal), series(lines.rising), series(lines.falling));
}

// --- MainWindow forwards ------------------------------------------------------------------------

void MainWindow::iBtnCorrLineCalc_click()
{
    // The forwards do nothing until the page exists, so a click that arrives earlier is dropped.
    if (m_correctionLinePage != nullptr) {
        m_correctionLinePage->calculate(sender());
    }
}

void MainWindow::iBtnCorrLineCopy_click()
{
    if (m_correctionLinePage != nullptr) {
        m_correctionLinePage->copyRow(sender());
    }
}

// The new value is not needed: any change just redraws from the widgets.
void MainWindow::iParCorrLine_click(double* value)
{
    Q_UNUSED(value)
    if (m_correctionLinePage != nullptr) {
        m_correctionLinePage->refreshPlot();
    }
}
