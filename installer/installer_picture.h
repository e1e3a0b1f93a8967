// The installer's own picture: two speech bubbles, the product's forums and
// mail, on a blue tile, with a green badge holding a downward arrow for
// "put in place". Drawn in code, so it is sharp at every size.
#pragma once

#include <QIcon>
#include <QPixmap>

// The picture, `size` pixels square, on a transparent background.
QPixmap InstallerPicture(int size);

// The window icon: the picture at the sizes desktops ask for.
QIcon InstallerIcon();
