#include "engine/task_registry.h"

namespace {

// To register a task, replace its nullptr by its maker (named in the comment).
constexpr TaskRegistration kTasks[] = {
    {"MAIL RETRIEVAL", MakeMailTask},
    {"MAIL DISPATCH", MakeDispatchTask},
    {"HTML", MakeHTMLTask},
    {"FILE MANAGEMENT", MakeLinkTask},
    {"FILE DELIVERY", MakeFileTask},
};

}  // namespace

std::span<const TaskRegistration> RegisteredTasks() { return kTasks; }
