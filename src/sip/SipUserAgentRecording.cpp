// SipUserAgent: call recording (into a private file first, copied out by
// SaveRecordingToWaveFile) and the local WAV player.
#include "SipUserAgent.h"

#include "SipAudioLine.h"
#include "SipMediaEngine.h"
#include "SipWavPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

bool SipUserAgent::ResetRecording(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    // Also used by StartRecording, so each start drops the previous recording and its temporary
    // file.
    TLine &line = vLines[size_t(LineNo)];
    if (line.bRecording)
        line.pAudio->StopRecording();
    if (!line.sRecordTemp.isEmpty())
        QFile::remove(line.sRecordTemp);
    line.sRecordTemp.clear();
    line.bRecording = false;
    line.bRecordReady = false;
    return Ok();
}

bool SipUserAgent::IsRecording(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    // The result is the state, not success, so only the error code is cleared.
    nLastError = 0;
    return vLines[size_t(LineNo)].bRecording;
}

bool SipUserAgent::StartRecording(int LineNo, int RecordVoice, bool RecordCompress)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    if (!line.bOpen)
        return Fail(SIPUA_LINE_NOT_OPEN);
    // Only the mixed, uncompressed recording of both sides exists here.
    if (RecordVoice != 2 || RecordCompress)
        return Fail(SIPUA_INVALID_VALUE);
    ResetRecording(LineNo);
    // The process id, the line and a running counter keep the names apart, for example
    // nuo-rec-4242-1-3.wav.
    line.sRecordTemp = QDir::temp().filePath(QStringLiteral("nuo-rec-%1-%2-%3.wav")
                                                 .arg(QCoreApplication::applicationPid())
                                                 .arg(LineNo)
                                                 .arg(++nRecordCounter));
    // On failure sRecordTemp stays set while bRecording stays false. The next reset removes it.
    if (!line.pAudio->StartRecording(line.sRecordTemp))
        return Fail(SIPUA_RECORDING_INIT);
    line.bRecording = true;
    return Ok();
}

bool SipUserAgent::StopRecording(int LineNo)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    if (!line.bRecording)
        return Ok();
    line.pAudio->StopRecording();
    line.bRecording = false;
    // The call may have ended (and closed the file) before this stop.
    line.bRecordReady = !line.sRecordTemp.isEmpty() && QFile(line.sRecordTemp).size() > 44;
    return Ok();
}

bool SipUserAgent::SaveRecordingToWaveFile(int LineNo, const QString &FileName)
{
    if (!CheckLine(LineNo))
        return false;
    TLine &line = vLines[size_t(LineNo)];
    if (line.bRecording)
        StopRecording(LineNo);
    // The temporary file is copied, not moved, so it can be saved again until the next reset.
    if (!line.bRecordReady)
        return Fail(SIPUA_RECORDING_INIT);
    if (FileName.trimmed().isEmpty())
        return Fail(SIPUA_CANNOT_OPEN_WAV);
    // QFile::copy does not overwrite an existing file, so any old file at FileName is removed
    // first.
    QFile::remove(FileName);
    if (!QFile::copy(line.sRecordTemp, FileName))
        return Fail(SIPUA_WAV_WRITE);
    // Gives the owner read and write, and the group and others read only.
    QFile::setPermissions(FileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                        QFile::ReadOther);
    return Ok();
}

bool SipUserAgent::PlayerIsActive()
{
    nLastError = 0;
    return pPlayer->IsActive();
}

bool SipUserAgent::PlayerSetDevice(int DeviceId)
{
    // -1 is accepted without a card check. Any other id must name a playback card.
    if (DeviceId < -1 || (DeviceId >= 0 && !pMedia->PlaybackCard(DeviceId)))
        return Fail(SIPUA_SPK_UNUSABLE);
    nPlayerDevice = DeviceId;
    return Ok();
}

bool SipUserAgent::PlayerSetVolume(int Volume)
{
    if (Volume < 0 || Volume > 100)
        return Fail(SIPUA_INVALID_VALUE);
    nPlayerVolume = Volume;
    // Volume 0..100 becomes a gain of 0..1. PlayerPlay passes the same stored value again when it
    // starts a file.
    pPlayer->SetGain(float(Volume) / 100.0f);
    return Ok();
}

bool SipUserAgent::PlayerPlay(const QString &FileName)
{
    const SipWavPlayer::TResult tResult =
        pPlayer->Play(FileName, pMedia->PlaybackCard(nPlayerDevice), float(nPlayerVolume) / 100.0f);
    // UpdatePump runs whatever the result of Play.
    UpdatePump();
    switch (tResult) {
    case SipWavPlayer::PLAY_OK: return Ok();
    case SipWavPlayer::PLAY_NO_CARD: return Fail(SIPUA_SPK_UNUSABLE);
    case SipWavPlayer::PLAY_CANNOT_OPEN: return Fail(SIPUA_WAV_READ);
    case SipWavPlayer::PLAY_CANNOT_START: return Fail(SIPUA_SPK_NOT_OPEN);
    }
    // Reached only by a result outside the four handled cases.
    return Fail(SIPUA_WAV_READ);
}

bool SipUserAgent::PlayerStop()
{
    pPlayer->Stop();
    return Ok();
}
