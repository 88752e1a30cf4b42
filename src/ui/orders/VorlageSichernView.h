#pragma once

#include "model/Vorlagenordner.h"
#include "ui/orders/Auftragsdialog.h"

#include <QList>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace pq {

// The sheet "Als Vorlage speichern": the template's name (preset with the suggestion) and the
// folder to hold it, the top level first, each folder labelled with its path. "Sichern" (Return)
// hands the name, trimmed of blanks and tabs, and the folder id back; the sheet stores nothing
// and never closes itself.
class VorlageSichernView : public Auftragsdialog
{
    Q_OBJECT

public:
    using Sichern = std::function<void(const QString& name, const std::optional<QString>& ordnerID)>;

    // A name counts once something but white space is left.
    static bool bereit(const QString& name);
    // The entries of the folder picker: the top level, then the folders in list order.
    struct Eintrag
    {
        QString text;
        std::optional<QString> ordnerID;
        bool operator==(const Eintrag&) const = default;
    };
    static QList<Eintrag> eintraege(const QList<Vorlagenordner>& ordner);

    VorlageSichernView(const QString& vorschlag, const QList<Vorlagenordner>& ordner, Sichern sichern,
        std::function<void()> abbrechen, QWidget* parent = nullptr);

    QLineEdit* nameFeld() const { return m_name; }
    QComboBox* ordnerwahl() const { return m_ordner; }
    QPushButton* sichernKnopf() const { return m_sichern; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }

    void sichere();

protected:
    void escape() override;

private:
    Sichern m_sichernAktion;
    std::function<void()> m_abbrechenAktion;
    QLineEdit* m_name;
    QComboBox* m_ordner;
    QPushButton* m_sichern;
    QPushButton* m_abbrechen;
};

} // namespace pq
