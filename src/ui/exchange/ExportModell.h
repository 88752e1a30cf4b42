#pragma once

#include "formats/files/Exportformat.h"
#include "model/AccountGroup.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

// The state of the export sheet: the format with its options and the chosen accounts. It owns
// neither: both belong to the main window and are written back through `setzeFormat` and
// `setzeGewaehlt` at every change, so a second showing starts with the previous choice.
class ExportModell : public QObject
{
    Q_OBJECT

public:
    using Format = Exportformat;

    struct Eingaben
    {
        AccountGroup wurzel;
        std::optional<QString> vorauswahl; // the account chosen in the sidebar
        QSet<QString> gewaehlt;
        Format format;
        std::function<void(const QSet<QString>&)> setzeGewaehlt;
        std::function<void(const Format&)> setzeFormat;
        std::function<void()> exportieren;
        std::function<void()> close;
    };

    explicit ExportModell(Eingaben eingaben, QObject* parent = nullptr);

    const AccountGroup& wurzel() const { return m_e.wurzel; }
    const Format& format() const { return m_e.format; }
    const QSet<QString>& gewaehlt() const { return m_e.gewaehlt; }

    // The format menu: a kind gives a fresh format of that kind with its default options.
    void waehleArt(Format::Art art);
    // The camt version picker (version 2 for another format), the OFX one (OFX 1 otherwise)
    // and the two MT940 switches.
    Camt053Export::Fassung camtFassung() const;
    OFXExport::Fassung ofxFassung() const;
    void setzeCamtFassung(Camt053Export::Fassung fassung);
    void setzeOfxFassung(OFXExport::Fassung fassung);
    void setzeBlzStattIBAN(bool an);
    void setzeZwischensalden(bool an);
    void setzeGewaehlt(const QSet<QString>& ids);

    // Each showing: an empty choice becomes the preselected account, or every account.
    void erscheint();
    // The postings of the chosen accounts of the tree, pending ones included.
    qsizetype anzahl() const;
    // "Sichern …" may be pressed: something is chosen.
    bool sichernAktiv() const { return !m_e.gewaehlt.isEmpty(); }
    void exportieren();
    void abbrechen();

Q_SIGNALS:
    void geaendert();

private:
    void setzeFormat(const Format& format);

    Eingaben m_e;
};

} // namespace pq
