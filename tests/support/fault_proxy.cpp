#include "tests/support/fault_proxy.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qvtest {

std::string FaultProxyScript() { return QV_SOURCE_DIR "/tests/support/fault_proxy.py"; }

std::unique_ptr<FaultProxy> FaultProxy::Start(const FaultProxyOptions& options, std::string* error) {
  std::unique_ptr<FaultProxy> proxy(new FaultProxy());
  std::vector<std::string> arguments = {"--target", std::to_string(options.target_port), "--cut-after",
                                        std::to_string(options.cut_after), "--reply-bytes",
                                        std::to_string(options.reply_bytes)};
  for (const FaultProxyOptions::Refusal& refusal : options.refusals) {
    arguments.insert(arguments.end(), {"--refuse", refusal.command + "=" + refusal.reply});
  }
  if (!proxy->Launch(FaultProxyScript(), "", arguments, options.port, error)) return nullptr;
  return proxy;
}

std::vector<std::string> FaultProxy::Commands() const {
  std::vector<std::string> commands;
  std::ifstream in(Folder() + "/server/commands.log");
  for (std::string line; std::getline(in, line);) commands.push_back(line);
  return commands;
}

bool FaultProxy::HasCut() const { return std::filesystem::exists(Folder() + "/server/cut"); }

}  // namespace qvtest
