// Reads the content nodes of the control center's tree from the content
// files of the data folder, each time the window is shown: the forum's
// messages as threads, the resource list's links and the survey questions
// with their answers. A file that cannot be opened leaves its container
// empty.
#pragma once

class TControlCenter;

void LoadContentNodes(TControlCenter& center);

// Appends a question node (and, when the question opens, its answers node
// with every answer) to the survey container.
void AddQuestionNode(TControlCenter& center, const char* name);

// Sorts a container's children by label.
void SortChildren(class QTreeWidgetItem* container);
