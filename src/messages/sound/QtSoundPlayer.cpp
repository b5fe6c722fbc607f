/*
 * A Qt sound effect behind the SoundPlayer interface: each play call sets the file as the source
 * and starts playback.
 */
#include "SoundPlayer.h"

#include <QSoundEffect>
#include <QUrl>

namespace {

class QtSoundPlayer final : public QSoundEffect, public SoundPlayer
{
public:
    explicit QtSoundPlayer(QObject *parent)
        : QSoundEffect(parent)
    {
    }

    void play(const QString &file) override
    {
        setSource(QUrl::fromLocalFile(file));
        QSoundEffect::play();
    }
};

} // namespace

// Exported with C linkage so the function can be found by name; the QObject parent owns the
// player.
extern "C" Q_DECL_EXPORT SoundPlayer *pvCreateSoundPlayer(QObject *parent)
{
    return new QtSoundPlayer(parent);
}
