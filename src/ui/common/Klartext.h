#pragma once

#include <QString>

class QLabel;
class QMessageBox;

namespace pq {

// Text from outside the program (names, purposes, file names, bank texts) is shown exactly as it
// is: never read as markup, never as a link that opens. A name like `<a href="…">Stadtwerke</a>`
// then shows its angle brackets instead of a live link.
namespace Klartext {

// The label shows its text as plain text and opens no links.
void setze(QLabel& label);
// The same for every text of the box (text, informative and detailed text); call it after the
// texts are set, as the box makes the label of its informative text when that is first set.
void setze(QMessageBox& box);
// The tooltip text that shows `text` exactly as it is. Qt draws a tooltip as rich text when its
// first line looks like markup; such a text comes back as markup that draws it literally, line
// breaks kept, any other unchanged. Use it for every tooltip that carries outside text, once, on
// the whole text (own words and outside text together).
QString tooltip(const QString& text);

} // namespace Klartext
} // namespace pq
