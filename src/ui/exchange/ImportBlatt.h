#pragma once

#include <QString>

class QGroupBox;
class QLabel;
class QWidget;

namespace pq {

class Fliesstext;

// The parts the import, column-mapping and export sheets share.
namespace ImportBlatt {

// The sheet's title in a larger semibold font (objectName "blattTitel").
QLabel* titel(const QString& text, QWidget* eltern);
// A note in the smaller font and the secondary colour that wraps onto as many lines as it needs.
Fliesstext* hinweis(const QString& text, QWidget* eltern);
// A framed section of the form, with a header when `titel` is not empty.
QGroupBox* abschnitt(const QString& titel, QWidget* eltern);
// Gives the sheet the height its content needs at its fixed width; wrapped notes measured at
// that width, so no space is left over and no line is lost.
void passeHoeheAn(QWidget& blatt);
} // namespace ImportBlatt
} // namespace pq
