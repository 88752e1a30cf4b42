#include "ui/common/Fliesstext.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QtMath>
#include <memory>

namespace pq {

namespace {

// Width a layout may hand out: never more than the widget accepts.
int begrenzt(int breite, const QWidget& widget)
{
    return qMin(breite, widget.maximumWidth());
}

// The width to ask for: the maximum width when there is one, else the fallback.
int gewuenscht(const QWidget& widget, int sonst)
{
    return widget.maximumWidth() < QWIDGETSIZE_MAX ? widget.maximumWidth() : sonst;
}

} // namespace

Fliesstext::Fliesstext(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    QSizePolicy politik(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politik.setHeightForWidth(true);
    setSizePolicy(politik);
}

int Fliesstext::heightForWidth(int breite) const
{
    return QLabel::heightForWidth(begrenzt(breite, *this));
}

QSize Fliesstext::sizeHint() const
{
    const int breite = gewuenscht(*this, QLabel::sizeHint().width());
    return { breite, heightForWidth(breite) };
}

QSize Fliesstext::minimumSizeHint() const
{
    // Narrower than the text's longest word is never useful; the height follows the width.
    return { qMin(QLabel::minimumSizeHint().width(), sizeHint().width()), heightForWidth(sizeHint().width()) };
}

Pfadtext::Pfadtext(QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setFocusPolicy(Qt::ClickFocus);
    // Drawn on whatever lies beneath, like a label.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    QSizePolicy politik(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politik.setHeightForWidth(true);
    setSizePolicy(politik);
}

void Pfadtext::setzePfad(const QString& pfad)
{
    if (pfad == toPlainText())
        return;
    setPlainText(pfad);
    updateGeometry();
}

int Pfadtext::heightForWidth(int breite) const
{
    const int innen = qMax(1, begrenzt(breite, *this) - 2 * frameWidth());
    std::unique_ptr<QTextDocument> probe(document()->clone());
    probe->setDefaultFont(font());
    probe->setTextWidth(innen);
    return qCeil(probe->size().height()) + 2 * frameWidth();
}

QSize Pfadtext::sizeHint() const
{
    const int breite = gewuenscht(*this, fontMetrics().horizontalAdvance(toPlainText()) + 2 * frameWidth() + 1);
    return { breite, heightForWidth(breite) };
}

QSize Pfadtext::minimumSizeHint() const
{
    return { fontMetrics().averageCharWidth() * 8, heightForWidth(sizeHint().width()) };
}

void Pfadtext::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // A new width may wrap the path onto another number of lines.
    updateGeometry();
}

} // namespace pq

#include "moc_Fliesstext.cpp"
