#include "app/fontfit.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

#include <algorithm>
#include <list>
#include <utility>

// A fit is a pure function of the text, the rectangle, the margin, the height allowance and the
// starting font. Live answers refit the same widgets with the same texts many times a second, so
// results are remembered: a repeated fit costs a hash look-up instead of a text layout.
namespace {

struct FitKey {
    QString text;
    int rectWidth;
    int rectHeight;
    int availableWidth;
    int availableHeight;
    QFont font;

    bool operator==(const FitKey& other) const
    {
        return rectWidth == other.rectWidth && rectHeight == other.rectHeight &&
               availableWidth == other.availableWidth && availableHeight == other.availableHeight &&
               text == other.text && font == other.font;
    }
};

uint qHash(const FitKey& key, uint seed = 0)
{
    seed = ::qHash(key.text, seed);
    seed = ::qHash(key.rectWidth, seed) ^ ::qHash(key.rectHeight, seed * 31u);
    // The font is left out of the hash (hashing it builds its key text); fits of one widget
    // that differ only in font share a bucket and are told apart by operator==.
    return ::qHash(key.availableWidth, seed) ^ ::qHash(key.availableHeight, seed * 17u);
}

constexpr int kMemoryLimit = 4096;
bool memoryEnabled = true;
long measurements = 0;

/// The remembered fits, least recently used evicted first: live read-outs produce many distinct
/// texts, and clearing everything at the limit would make every widget refit again.
class FitMemory {
public:
    const QFont* find(const FitKey& key)
    {
        const auto found = m_index.constFind(key);
        if (found == m_index.constEnd()) {
            return nullptr;
        }
        m_order.splice(m_order.begin(), m_order, found.value());
        return &found.value()->second;
    }

    void insert(const FitKey& key, const QFont& font)
    {
        if (m_index.size() >= kMemoryLimit) {
            m_index.remove(m_order.back().first);
            m_order.pop_back();
        }
        m_order.emplace_front(key, font);
        m_index.insert(key, m_order.begin());
    }

    void clear()
    {
        m_index.clear();
        m_order.clear();
    }

    int size() const { return m_index.size(); }

private:
    using Entry = std::pair<FitKey, QFont>;
    std::list<Entry> m_order;
    QHash<FitKey, std::list<Entry>::iterator> m_index;
};

FitMemory& memory()
{
    static FitMemory fits;
    return fits;
}

/// Measures `text` in a rectWidth x rectHeight rectangle and gives `font` scaled by
/// min(availableWidth / text width, availableHeight / text height).
QFont fittedFont(const QFont& font, const QString& text, int rectWidth, int rectHeight,
                 int availableWidth, int availableHeight)
{
    const FitKey key{text, rectWidth, rectHeight, availableWidth, availableHeight, font};
    if (memoryEnabled) {
        if (const QFont* found = memory().find(key)) {
            return *found;
        }
    }
    ++measurements;
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.boundingRect(QRect(0, 0, rectWidth, rectHeight),
                                              Qt::TextWordWrap | Qt::TextDontClip, text);
    QFont result = font;
    if (bounds.width() > 0 && bounds.height() > 0 && font.pointSizeF() > 0) {
        const qreal byWidth = qreal(availableWidth) / bounds.width();
        const qreal byHeight = qreal(availableHeight) / bounds.height();
        const qreal factor = std::min(byWidth, byHeight);
        if (factor > 0) {
            result.setPointSizeF(font.pointSizeF() * factor);
        }
    }
    if (memoryEnabled) {
        memory().insert(key, result);
    }
    return result;
}

} // namespace

void fitButtonFont(QPushButton* button, int margin)
{
    if (button == nullptr) {
        return;
    }
    const int width = button->width();
    const int height = button->height();
    const QFont fitted =
        fittedFont(button->font(), button->text(), width, height, width - margin, height - 10);
    if (!(fitted == button->font())) {
        button->setFont(fitted);
    }
}

namespace {

const char* const kReadoutShapeProperty = "zozideReadoutShape";
const char* const kReadoutSizeProperty = "zozideReadoutSize";

QString digitShape(const QString& text)
{
    QString shape = text;
    for (QChar& c : shape) {
        if (c.isDigit()) {
            c = QLatin1Char('0');
        }
    }
    return shape;
}

} // namespace

void fitReadoutFont(QPushButton* button, int margin)
{
    if (button == nullptr) {
        return;
    }
    const QString shape = digitShape(button->text());
    const QSize size = button->size();
    const QVariant fittedShape = button->property(kReadoutShapeProperty);
    const bool sameSize = button->property(kReadoutSizeProperty).toSize() == size;
    if (fittedShape.isValid() && sameSize && shape.size() <= fittedShape.toString().size()) {
        return;
    }
    const QString widest = fittedShape.isValid() && sameSize ? fittedShape.toString() : QString();
    const QString sample = widest.size() > shape.size() ? widest : shape;
    const int width = size.width();
    const int height = size.height();
    const QFont fitted =
        fittedFont(button->font(), sample, width, height, width - margin, height - 10);
    if (!(fitted == button->font())) {
        button->setFont(fitted);
    }
    button->setProperty(kReadoutShapeProperty, sample);
    button->setProperty(kReadoutSizeProperty, size);
}

void fitLabelFont(QLabel* label, int margin)
{
    if (label == nullptr) {
        return;
    }
    const int width = label->width();
    const int height = label->height();
    const QFont fitted =
        fittedFont(label->font(), label->text(), width, height, width - margin, height - 10);
    if (!(fitted == label->font())) {
        label->setFont(fitted);
    }
}

void fitButtonGroupFont(QPushButton* const* buttons, int count, int margin)
{
    if (buttons == nullptr || count < 1) {
        return;
    }
    QPushButton* longest = nullptr;
    for (int i = 0; i < count; ++i) {
        if (buttons[i] != nullptr &&
            (longest == nullptr || buttons[i]->text().size() > longest->text().size())) {
            longest = buttons[i];
        }
    }
    if (longest == nullptr) {
        return;
    }
    const int width = longest->width();
    const int height = longest->height();
    const QFont font = fittedFont(longest->font(), longest->text(), width - margin, height,
                                  width - margin, height);
    for (int i = 0; i < count; ++i) {
        if (buttons[i] != nullptr) {
            buttons[i]->setFont(font);
        }
    }
}

long fontFitMeasurements()
{
    return measurements;
}

void setFontFitMemory(bool enabled)
{
    memoryEnabled = enabled;
    memory().clear();
}
