#pragma once

#include <QString>

class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace pq::Formular {

// The parts the settings tabs are built from: a section of the grouped form and the
// explanatory notes beside its controls, in the smaller font and the secondary colour.
// The column of a tab's sections, inside a scroll area where the tab may outgrow the window.
// Its sections are made as children of the column's widget (`parentWidget()`).
QVBoxLayout* tabspalte(QWidget& tab, bool rollend);
QGroupBox* abschnitt(const QString& titel, QWidget* eltern);
QLabel* notiz(const QString& text, QWidget* eltern, const QString& name = {});
// The smaller font without the secondary colour.
QLabel* klein(const QString& text, QWidget* eltern, const QString& name = {});
// A red line for an error.
QLabel* fehlerzeile(QWidget* eltern, const QString& name);
// A path: selectable, in the smaller font, shortened in the middle past three lines.
QLabel* pfadzeile(QWidget* eltern, const QString& name);
void zeigePfad(QLabel& zeile, const QString& pfad);

} // namespace pq::Formular
