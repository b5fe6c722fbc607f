/*
 * Builds a player through the sound library's entry point, resolved on demand; null when
 * unresolved.
 */
#include "SoundPlayer.h"

#include "platform/OnDemandLibrary.h"

SoundPlayer *createSoundPlayer(QObject *parent)
{
    const auto create = reinterpret_cast<CreateSoundPlayerFunction>(
        OnDemandLibrary::resolve(QStringLiteral("pv_sound"), CreateSoundPlayerSymbol));
    return create ? create(parent) : nullptr;
}
