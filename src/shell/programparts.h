#pragma once

#include "application.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace shell {

// The first two parts of a program whose main window works over the link values: the values,
// then the window made by `makeWindow` from them, never once they are gone. `link` and `window`
// follow what was made; both must outlive the parts.
template <class TLinkValues, class TWindow, class TMakeWindow>
TProgramParts LinkedWindowParts(std::weak_ptr<TLinkValues>& link, QPointer<TWindow>& window,
                                TMakeWindow makeWindow)
{
    TProgramParts parts;
    parts.createLinkValues = [&link]() -> std::shared_ptr<void> {
        auto values = std::make_shared<TLinkValues>();
        link = values;
        return values;
    };
    parts.createMainWindow = [&link, &window, makeWindow]() -> std::unique_ptr<QWidget> {
        const std::shared_ptr<TLinkValues> values = link.lock();
        if (!values)
            return nullptr;
        std::unique_ptr<TWindow> made = makeWindow(*values);
        window = made.get();
        return made;
    };
    return parts;
}

} // namespace shell
