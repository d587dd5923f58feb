// Cutting a column of blocks (titles, table rows, plots) into pages. A block is never cut; a title
// stays with what follows it; a table's column titles are repeated above its rows on a new page.
#pragma once

#include <vector>

namespace protocol {

struct TBlock
{
    double Height = 0;
    bool KeepWithNext = false; // goes to the next page together with the block after it
    int Header = -1;           // the block repeated above this one when it opens a page
};

struct TPlacement
{
    int Block = 0;
    double Top = 0;

    bool operator==(const TPlacement&) const = default;
};

using TPage = std::vector<TPlacement>;

// At least one page. A block taller than a page gets a page of its own and runs over its end.
std::vector<TPage> LayOut(const std::vector<TBlock>& blocks, double pageHeight);

} // namespace protocol
