#pragma once
// Two small utilities: the length of a number as text, and the network name of a path's share.
#include <QString>
#include <cstdint>

// The characters the number takes when written without its sign position (Str without its leading
// blank): 0 and 7 give 1, 255 gives 3, -12 gives 3, 1.5 gives 3, 0.5 gives 2 (".5").
std::int32_t Lennum(double número);

// The network name of the share a path lies on, "//server/share", or "" when the path is on a local
// file system. The caller's path is cut to its "drive": the mount point it lies on (the root "/" for
// a local path on the root file system); the caller appends the rest of the path after it. A Windows
// drive path ("Z:\Fotos") is cut to its letter and colon and has no share here.
QString Obter_Formato_UNC(QString& caminho);
