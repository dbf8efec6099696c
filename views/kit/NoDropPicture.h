#pragma once
// UI thread only.
class QPainter;

// Cursor 30982, nowhere to drop: a red ring with its bar, outlined so it reads on
// any ground. Drawn on a 32-pixel square; its hot spot is the centre (16, 16).
void DrawNoDropPicture(QPainter& p);
