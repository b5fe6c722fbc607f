#pragma once

#include <QString>

class QObject;

// Plays the notification's sound. The sound library (libpv_sound.so, Qt Multimedia with the
// audio libraries it pulls in) is loaded when the first sound is played.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // Plays the wave file once; silent without a sound device.
    virtual void play(const QString &file) = 0;
};

// The library's entry point: a new player owned by parent.
using CreateSoundPlayerFunction = SoundPlayer *(*)(QObject *parent);
inline constexpr char CreateSoundPlayerSymbol[] = "pvCreateSoundPlayer";

// A player of the sound library; null when the library cannot be loaded (logged).
SoundPlayer *createSoundPlayer(QObject *parent);
