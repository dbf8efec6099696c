#pragma once
// The desk's own pictures, drawn by our code with QPainter: every bitmap
// resource the interface description's named bitmaps and the fade-type button
// use (ids 300-348, 362-377, 380-385, 391 and 26021), and the 26 icons of the
// main tool bar. Each is drawn at the size the built-in desk gives it, for a
// device pixel ratio, so it stays crisp on a scaled screen.
// Contract: pure drawing, no state; any one thread while a QGuiApplication
// exists (the pictures with letters need fonts). Called once per skin load.
#include <QImage>
#include <QSize>

#include <vector>

// Colours the pictures are drawn with, shared with the windows that draw round them.
namespace DeskColour {
constexpr unsigned kWindow = 0x15171C, kPanel = 0x1E2128, kStrip = 0x242832, kStripBorder = 0x353A47;
constexpr unsigned kRecess = 0x0E1014, kButton = 0x2E3340, kButtonEdge = 0x454B5C;
constexpr unsigned kText = 0xE8EAF0, kTextDim = 0x9AA1B2, kTextOff = 0x5A6070;
constexpr unsigned kSideA = 0x3FA9F5, kSideB = 0xF59E3F, kPlaying = 0x35D07F, kPaused = 0xF5C542;
constexpr unsigned kRecord = 0xF0484A, kLoop = 0xA77BF3, kFocus = 0x3FA9F5;
} // namespace DeskColour

// The picture of a bitmap resource id, or a null image when the id has none.
// ARGB with alpha: the button pictures (kind 0) are glyphs on a transparent
// ground, laid on the button face by whoever shows them; the lamps and the
// screw are transparent round their shape; the effect lamps and slider thumbs
// are opaque.
QImage BuiltInPicture(int resourceId, double devicePixelRatio = 1.0);
// Its size in logical pixels (empty for an id without a picture).
QSize BuiltInPictureSize(int resourceId);
// Every id that has a picture, in increasing order.
std::vector<int> BuiltInPictureIds();

// The icon of a tool-bar command (57600 New ... 32308 Auto Bpm Matching), 16 x 16
// logical pixels, or a null image for a command without one.
QImage ToolBarIcon(int command, double devicePixelRatio = 1.0);
// The 26 commands with an icon, in tool-bar order.
std::vector<int> ToolBarIconCommands();
