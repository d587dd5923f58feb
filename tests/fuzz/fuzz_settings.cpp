// Any bytes as a settings file: read, looked up, written back and read again.
#include "shell/inifile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    shell::TIniFile settings{QString()};
    settings.Parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    settings.ReadInteger(u"MainForm", u"Width", 400);
    settings.ReadString(u"mainform", u"LEFT", QString());
    settings.WriteInteger(u"MainForm", u"Top", 7);
    shell::TIniFile again{QString()};
    again.Parse(settings.Serialize());
    return 0;
}
