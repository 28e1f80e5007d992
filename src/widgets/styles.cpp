/*
 * Returns fixed Qt style sheet texts for push buttons, one per kind of value. Each sheet gives a
 * base colour, a 2px border width, a 10px corner radius and its own colours for the pressed and
 * disabled states. All but dark() also colour the checked state and keep black text.
 * flatColourStyle builds a sheet with no selector from three colour numbers. None of the functions
 * share state, so they can be called in any order.
 */
#include "widgets/styles.h"

namespace ButtonStyle {

// Only this sheet and dark() also change the text colour of a disabled button; the coloured sheets
// change only its background.
QString neutral()
{
    // The text is one literal, so each call returns the same sheet without building it piece by
    // piece.
    return QStringLiteral(
        "QPushButton {background-color: rgb(200, 200, 200); color: rgb(0, 0, 0); border-width: "
        "2px; border-radius: 10px; }             QPushButton:pressed {background-color: rgb(220, "
        "220, 220);}       QPushButton:checked {background-color: rgb(240, 240, 240);}      "
        "QPushButton:disabled {background-color: rgb(140, 140, 140); color: rgb(170, 170, 170);}");
}

QString position()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(240, 180, 180); color: rgb(0, 0, 0); border-width: "
        "2px; border-radius: 10px; }             QPushButton:pressed {background-color: rgb(200, "
        "180, 180);}       QPushButton:checked {background-color: rgb(255, 80, 80);}      "
        "QPushButton:disabled {background-color: rgb(160, 120, 120);}");
}

QString adcCode()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(180, 240, 180); color: rgb(0, 0, 0); border-width: "
        "2px; border-radius: 10px; }             QPushButton:pressed {background-color: rgb(180, "
        "200, 180);}       QPushButton:checked {background-color: rgb(80, 255, 80);}      "
        "QPushButton:disabled {background-color: rgb(120, 160, 120);}");
}

QString zeroCodeAndTime()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(150, 210, 240); color: rgb(0, 0, 0); border-width: "
        "2px; border-radius: 10px; }             QPushButton:pressed {background-color: rgb(130, "
        "170, 200);}       QPushButton:checked {background-color: rgb(100, 140, 255);}      "
        "QPushButton:disabled {background-color: rgb(100, 120, 160);}");
}

QString coefficient()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(240, 240, 160); color: rgb(0, 0, 0); border-width: "
        "2px; border-radius: 10px; }             QPushButton:pressed {background-color: rgb(200, "
        "200, 180);}       QPushButton:checked {background-color: rgb(255, 255, 80);}     "
        "QPushButton:disabled {background-color: rgb(160, 160, 120);}");
}

QString plain()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(255, 255, 255); color: rgb(0, 0, 0); border-width: "
        "2px; border-radius: 10px; }             QPushButton:pressed {background-color: rgb(240, "
        "240, 240);}       QPushButton:checked {background-color: rgb(240, 255, 240);}      "
        "QPushButton:disabled {background-color: rgb(100, 100, 100);}");
}

// Light text on grey, and no :checked rule, so a checked dark button keeps the base look.
QString dark()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(100, 100, 100); color: rgb(250, 250, 250); "
        "border-width: 2px; border-radius:10px;}        QPushButton:pressed {background-color: "
        "rgb(80, 80, 80); color: rgb(220, 220, 220); }  QPushButton:disabled {background-color: "
        "rgb(60, 60, 60); color: rgb(180, 180, 180);}");
}

} // namespace ButtonStyle

// The sheet has no QPushButton selector, so it applies to whatever widget it is set on. The
// numbers are inserted unchecked, in order: (10, 20, 30) gives "background-color: rgb(10, 20, 30);
// color: rgb(0, 0, 0)".
QString flatColourStyle(int red, int green, int blue)
{
    return QStringLiteral("background-color: rgb(%1, %2, %3); color: rgb(0, 0, 0)")
        .arg(red)
        .arg(green)
        .arg(blue);
}
