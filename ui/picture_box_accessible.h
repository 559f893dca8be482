// How assistive technology sees a picture box: a graphic with the box's
// accessible name and description. A box whose picture another box, painted
// after it, covers completely counts as not showing, so a screen reader
// reaches only the picture the user sees.
#pragma once

// Registers the picture boxes' accessibility with Qt. Safe to call more than
// once.
void InstallPictureBoxAccessibility();
