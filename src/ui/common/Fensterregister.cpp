#include "ui/common/Fensterregister.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

namespace pq {

const QList<Fensterregister::Szene>& Fensterregister::szenen()
{
    static const QList<Szene> alle {
        { diagramm(), {}, std::nullopt, true },
        { ueber(), QStringLiteral("Über Pennyquill"), std::nullopt, false },
        { handbuch(), QStringLiteral("Pennyquill-Handbuch"), std::nullopt, false },
        { empfaenger(), QStringLiteral("Empfänger"), std::nullopt, false },
        { protokoll(), QStringLiteral("Protokoll"), QSize(900, 600), false },
        { einstellungen(), QStringLiteral("Einstellungen"), QSize(720, 560), false },
    };
    return alle;
}

std::optional<Fensterregister::Szene> Fensterregister::szene(const QString& id)
{
    for (const Szene& s : szenen())
        if (s.id == id)
            return s;
    return std::nullopt;
}

Fensterregister::Fensterregister(QObject* parent)
    : QObject(parent)
{
}

Fensterregister::~Fensterregister()
{
    // The windows are top-level and have no parent; they go with the registry.
    for (const QPointer<QWidget>& fenster : std::as_const(m_fenster))
        delete fenster.data();
}

void Fensterregister::registriere(const QString& id, Fabrik fabrik)
{
    m_fabriken.insert(id, std::move(fabrik));
}

QString Fensterregister::schluessel(const QString& id, const std::optional<QString>& wert)
{
    const auto s = szene(id);
    // Single windows ignore the value: there is one of each.
    if (!s || !s->gruppe)
        return id;
    return id + u'\n' + (wert ? u'=' + *wert : QString());
}

QWidget* Fensterregister::offen(const QString& id, const std::optional<QString>& wert) const
{
    return m_fenster.value(schluessel(id, wert)).data();
}

QWidget* Fensterregister::oeffne(const QString& id, const std::optional<QString>& wert)
{
    const QString key = schluessel(id, wert);
    if (QWidget* da = m_fenster.value(key).data()) {
        da->show();
        da->raise();
        da->activateWindow();
        return da;
    }
    const auto fabrik = m_fabriken.constFind(id);
    const auto s = szene(id);
    if (fabrik == m_fabriken.constEnd() || !s)
        return nullptr;
    QWidget* fenster = (*fabrik)(wert);
    if (!fenster)
        return nullptr;
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    // Every secondary window closes with Escape and Ctrl+W, also where no window manager draws
    // a close button.
    for (const QKeySequence& taste : { QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W) }) {
        auto* schliessen = new QAction(fenster);
        schliessen->setObjectName(QStringLiteral("fensterSchliessen"));
        schliessen->setShortcut(taste);
        schliessen->setShortcutContext(Qt::WindowShortcut);
        connect(schliessen, &QAction::triggered, fenster, &QWidget::close);
        fenster->addAction(schliessen);
    }
    if (!s->titel.isEmpty())
        fenster->setWindowTitle(s->titel);
    if (s->standardgroesse)
        fenster->resize(*s->standardgroesse);
    else
        fenster->adjustSize();
    // Centred on first opening.
    if (QScreen* bildschirm = QGuiApplication::primaryScreen()) {
        QRect rahmen = fenster->frameGeometry();
        rahmen.moveCenter(bildschirm->availableGeometry().center());
        fenster->move(rahmen.topLeft());
    }
    m_fenster.insert(key, fenster);
    fenster->show();
    fenster->raise();
    Q_EMIT geoeffnet(id);
    return fenster;
}

} // namespace pq

#include "moc_Fensterregister.cpp"
