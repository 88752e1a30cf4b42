#pragma once

#include "app/Supportmail.h"

#include <optional>

class QMessageBox;
class QWidget;

namespace pq::Supportmail {

// Starts a support request: when the log file exists, asks window-modally whether to attach it
// ("Mit Protokoll", "Ohne Protokoll", "Abbrechen") and returns the question; otherwise opens the
// mail without attachment at once and returns null.
QMessageBox* anfrageStarten(const std::optional<QString>& protokoll, QWidget* eltern, Umgebung umgebung = {});

} // namespace pq::Supportmail
