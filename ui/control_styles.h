// Looks and hit areas that two kinds of control on the window need and the
// application's style does not give them.
#pragma once

class QAbstractButton;
class QGroupBox;

// Draws the group's title on its frame's top edge, near the left end, with the
// edge running through the middle of the title's line; the frame is etched
// into the window. The application's style puts the title above the frame,
// whose edge then runs through whatever lies just below the title.
void PutTitleOnFrame(QGroupBox& group);

// Makes a radio button or check box react to a click anywhere in its
// rectangle, not only over its indicator and caption, and report that whole
// rectangle to assistive technology.
void ClickAnywhereInRect(QAbstractButton& button);
