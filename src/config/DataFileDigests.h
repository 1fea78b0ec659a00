// The MD5 digests of the skin and key-tone files shipped in Lib/, checked
// at start-up. A test recomputes them from data/Lib and fails when a
// shipped file changes without its digest.
#pragma once

#include <QString>

// SkinNuo.asz
inline constexpr char SKIN_FILE_MD5[] = "42026900a86f8ae9a08823cf025bd0c0";
// DTMF.wav
inline constexpr char DTMF_FILE_MD5[] = "041c4d2deebf474b8d0298302725464d";

// Lower-case hexadecimal MD5 of a file's bytes; empty when it cannot be read.
QString FileMd5Hex(const QString &path);

// True when the file can be read and its digest equals md5Hex, letter case ignored.
bool FileMatchesMd5(const QString &path, const QString &md5Hex);
