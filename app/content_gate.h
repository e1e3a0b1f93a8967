// Who may use the content files and the engine next: an agent run and a
// page preview both generate pages from the content files, and neither may
// start while the other works. The window thread alone enters and leaves
// the gate (runs and previews start and end there).
#pragma once

enum class ContentUser { kNobody, kAgentRun, kPreview };

class ContentGate {
 public:
  // Takes the gate for `user`; false, changing nothing, while it is held.
  bool TryEnter(ContentUser user) {
    if (holder_ != ContentUser::kNobody) return false;
    holder_ = user;
    return true;
  }
  void Leave() { holder_ = ContentUser::kNobody; }
  bool Busy() const { return holder_ != ContentUser::kNobody; }
  ContentUser Holder() const { return holder_; }

 private:
  ContentUser holder_ = ContentUser::kNobody;
};
