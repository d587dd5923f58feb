#include "sleeprequest.h"
#include "winshell.h"

namespace shell {
namespace {

// The execution state belongs to the calling thread, which is the UI thread for the whole run.
class TExecutionStateRequest final : public TSleepRequest
{
public:
    void Apply(bool critical) override { win::SetExecutionState(critical); }
};

} // namespace

std::unique_ptr<TSleepRequest> CreateSleepRequest()
{
    return std::make_unique<TExecutionStateRequest>();
}

} // namespace shell
