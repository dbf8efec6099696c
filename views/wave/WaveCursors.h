#pragma once
// The wave editor's own pictures, drawn once by our code: the scratch cursor
// (a hand on a record), the marker cursor (a flag on a line) and the editor's
// icon (a waveform on a dark tile). UI thread only.
#include <QCursor>
#include <QIcon>

namespace WaveCursors {

const QCursor& Scratch();
const QCursor& Marker();
const QIcon& EditorIcon();

} // namespace WaveCursors
