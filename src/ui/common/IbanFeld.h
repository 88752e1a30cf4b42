#pragma once

#include <QLineEdit>

namespace pq {

// A text field for an IBAN that keeps its text in the grouped form of IBAN::formatted after
// every change, typed or pasted or set: upper case, letters and digits in groups of four. The
// cursor stays after the same letter or digit it followed before.
class IbanFeld : public QLineEdit
{
    Q_OBJECT

public:
    struct Stand
    {
        QString text;
        int cursor = 0;
        bool operator==(const Stand&) const = default;
    };
    // The grouped text and where the cursor goes for `text` with the cursor at `cursor`.
    static Stand gruppiert(const QString& text, int cursor);

    explicit IbanFeld(QWidget* parent = nullptr);

private:
    void gruppiere();
    bool m_gruppiert = false;
};

} // namespace pq
