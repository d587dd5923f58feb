#include "program.h"

namespace m712 {

TProgram::TProgram(TFormSeams seams) : FSeams(std::move(seams)) {}

shell::TProgramParts TProgram::Parts()
{
    shell::TProgramParts parts;
    parts.createLinkValues = [this]() -> std::shared_ptr<void> {
        auto link = std::make_shared<TLinkValues>();
        FLink = link;
        return link;
    };
    parts.createMainWindow = [this]() -> std::unique_ptr<QWidget> {
        const std::shared_ptr<TLinkValues> link = FLink.lock();
        if (!link)
            return nullptr;
        auto form = std::make_unique<TMainForm>(Results, *link, FSeams);
        FMainForm = form.get();
        return form;
    };
    return parts;
}

} // namespace m712
