/*
 * Builds the two alerts the main window shows as sheets: a warning that confirms an action, and a
 * small dialog that asks for a name. Each is created hidden as a child of the given parent and
 * handed back, so the caller decides when to open it. The confirming callback is tied to the
 * button's own click, not to the dialog's result, so it runs while the alert is still open.
 */
#include "ui/main/Rueckfragen.h"

#include "ui/common/Klartext.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq::Rueckfragen {

QDialog* frage(
    QWidget& eltern, const QString& titel, const QString& text, const QString& knopf, std::function<void()> bestaetigt)
{
    // The title serves as both the window title and the bold main text; the explanation goes into
    // the informative text below it.
    auto* box = new QMessageBox(QMessageBox::Warning, titel, titel, QMessageBox::NoButton, &eltern);
    box->setInformativeText(text);
    Klartext::setze(*box);
    QPushButton* ja = box->addButton(knopf, QMessageBox::DestructiveRole);
    ja->setObjectName(QStringLiteral("bestaetigen"));
    QPushButton* nein = box->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    nein->setObjectName(QStringLiteral("abbrechen"));
    // With "Abbrechen" as default and Escape button, neither Return nor Escape can set off the
    // destructive action.
    box->setDefaultButton(nein);
    box->setEscapeButton(nein);
    // Before the box finishes, which clears the field the action reads.
    QObject::connect(
        box, &QMessageBox::buttonClicked, box, [ja, bestaetigt = std::move(bestaetigt)](QAbstractButton* knopf) {
            // Only the confirming button runs the action; a click on "Abbrechen", including one
            // caused by Escape, leaves it alone.
            if (knopf == ja)
                bestaetigt();
        });
    return box;
}

QDialog* namensfrage(QWidget& eltern, const Namensfrage& frage, std::function<void(const QString&)> bestaetigt)
{
    auto* dialog = new QDialog(&eltern);
    dialog->setWindowTitle(frage.titel);
    auto* layout = new QVBoxLayout(dialog);
    auto* titel = new QLabel(frage.titel, dialog);
    titel->setObjectName(QStringLiteral("titel"));
    titel->setTextFormat(Qt::PlainText);
    QFont f = titel->font();
    f.setWeight(QFont::DemiBold);
    titel->setFont(f);
    layout->addWidget(titel);
    if (!frage.text.isEmpty()) {
        auto* text = new QLabel(frage.text, dialog);
        text->setObjectName(QStringLiteral("text"));
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        layout->addWidget(text);
    }
    auto* name = new QLineEdit(frage.name, dialog);
    name->setObjectName(QStringLiteral("name"));
    name->setPlaceholderText(QStringLiteral("Name"));
    name->setAccessibleName(QStringLiteral("Name"));
    // A width of 0 or less sets no minimum.
    if (frage.breite > 0)
        name->setMinimumWidth(frage.breite);
    layout->addWidget(name);
    auto* knoepfe = new QDialogButtonBox(dialog);
    QPushButton* abbrechen = knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    abbrechen->setObjectName(QStringLiteral("abbrechen"));
    QPushButton* ja = knoepfe->addButton(frage.knopf, QDialogButtonBox::AcceptRole);
    ja->setObjectName(frage.knopfName);
    // As the default button it is what Return in the name field presses.
    ja->setDefault(true);
    layout->addWidget(knoepfe);
    // Only rejection is wired to the box; its accepted signal is not, so accepting happens solely
    // in the click handler below.
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The action reads the request before the dialog's end clears it; clearing it closes the dialog.
    QObject::connect(ja, &QPushButton::clicked, dialog, [name, dialog, bestaetigt = std::move(bestaetigt)] {
        const QString text = name->text();
        // The action may close or delete the dialog itself; the guard sees a deleted dialog as
        // null and a closed one as hidden, and accepts only if it is still open and showing.
        QPointer<QDialog> offen(dialog);
        bestaetigt(text);
        if (offen && offen->isVisible())
            offen->accept();
    });
    return dialog;
}

} // namespace pq::Rueckfragen
