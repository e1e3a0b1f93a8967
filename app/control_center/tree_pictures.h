// The pictures of the tree's node kinds, drawn here rather than loaded: a
// 16-pixel design (with a 32-pixel rendering for large screens) per kind.
#pragma once

#include <QIcon>

#include "app/control_center/node_kinds.h"

// The picture of a node kind; an empty icon for an index no kind uses.
// Window thread only.
QIcon TreePicture(node::Kind kind);
