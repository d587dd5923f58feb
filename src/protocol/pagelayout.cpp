#include "protocol/pagelayout.h"

namespace protocol {

namespace {

// The height block `first` needs on its page: itself and the blocks kept with it. A chain that
// would not fit on any page asks only for its first block, so it starts where it is.
double ChainHeight(const std::vector<TBlock>& blocks, std::size_t first, double pageHeight)
{
    double height = 0;
    for (std::size_t i = first; i < blocks.size(); ++i) {
        height += blocks[i].Height;
        if (!blocks[i].KeepWithNext)
            break;
    }
    return height > pageHeight ? blocks[first].Height : height;
}

bool ValidHeader(const std::vector<TBlock>& blocks, std::size_t i)
{
    const int header = blocks[i].Header;
    return header >= 0 && std::size_t(header) < i;
}

} // namespace

std::vector<TPage> LayOut(const std::vector<TBlock>& blocks, double pageHeight)
{
    std::vector<TPage> pages(1);
    double y = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const bool chainStart = i == 0 || !blocks[i - 1].KeepWithNext;
        const double need = chainStart ? ChainHeight(blocks, i, pageHeight) : blocks[i].Height;
        const bool repeatHeader = ValidHeader(blocks, i);
        if (y > 0 && y + need > pageHeight) {
            pages.emplace_back();
            y = 0;
        }
        if (y == 0 && pages.size() > 1 && repeatHeader) {
            const TBlock& header = blocks[std::size_t(blocks[i].Header)];
            pages.back().push_back({blocks[i].Header, y});
            y += header.Height;
        }
        pages.back().push_back({int(i), y});
        y += blocks[i].Height;
    }
    return pages;
}

} // namespace protocol
