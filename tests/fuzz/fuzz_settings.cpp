// Any bytes as a settings file: read, looked up, written back and read again. What the program
// wrote always survives the round trip, and what is written back always fits the size the next
// start reads.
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
    const QByteArray written = settings.Serialize();
    if (written.size() > shell::TIniFile::MaxFileSize)
        __builtin_trap();
    shell::TIniFile again{QString()};
    again.Parse(written);
    if (again.ReadInteger(u"MAINFORM", u"top", -1) != 7)
        __builtin_trap();
    return 0;
}
