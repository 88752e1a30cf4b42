#pragma once

class QFileDialog;

namespace pq::Dateidialog {

// Readies Qt's own file dialog (DontUseNativeDialog set before): sizes and dates in the
// program's German, not the desktop's language ("13 Bytes", "14.12.26, 21:06"), and the
// detail columns as wide as what the folder shows once it is read.
void richteEin(QFileDialog& dialog);

} // namespace pq::Dateidialog
