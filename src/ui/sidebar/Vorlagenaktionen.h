#pragma once

#include "model/Vorlage.h"
#include "model/Vorlagenordner.h"

#include <QString>
#include <functional>
#include <optional>

namespace pq {

// The actions of the sidebar's template tree, filled by the main window with its dialogs and the
// store's operations. Every action returns at once; the defaults do nothing. Ids are UUID texts;
// an absent folder id means the top level.
struct Vorlagenaktionen
{
    using Ziel = std::optional<QString>;

    std::function<void(const Ziel& eltern)> ordnerAnlegen = [](const Ziel&) {};
    std::function<void(const Vorlagenordner&)> ordnerUmbenennen = [](const Vorlagenordner&) {};
    std::function<void(const Vorlagenordner&)> ordnerEntfernen = [](const Vorlagenordner&) {};
    std::function<void(const QString& ordnerID, const Ziel& ziel)> ordnerVerschieben
        = [](const QString&, const Ziel&) {};
    // Empty until the batch direct-debit sheet exists: its menu entry then stays disabled.
    std::function<void(const Vorlagenordner&)> sammellastschrift;
    std::function<void(const Vorlage&)> verwenden = [](const Vorlage&) {};
    std::function<void(const Vorlage&)> umbenennen = [](const Vorlage&) {};
    std::function<void(const Vorlage&)> entfernen = [](const Vorlage&) {};
    std::function<void(const QString& vorlageID, const Ziel& ziel)> verschieben = [](const QString&, const Ziel&) {};
    // A drop: the dragged id (folder or template) onto a folder or the top level.
    std::function<void(const QString& id, const Ziel& ziel)> ziehen = [](const QString&, const Ziel&) {};
};

} // namespace pq
