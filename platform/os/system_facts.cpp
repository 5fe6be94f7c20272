/*
 * Collects the kernel version, processor, memory and disk figures from system calls and
 * /proc/cpuinfo. Each query returns false before touching its output when its source cannot be
 * read. The processor query reads the text and leaves the parsing to a separate function that
 * needs no file.
 */
#include "platform/os/os.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>

namespace os
{
namespace
{

std::string Trim(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r'))
        --end;
    return std::string(begin, end);
}

// Reads leading digits and ignores what follows them. No digits, a negative number or one above
// INT32_MAX gives -1, which the parser below also takes as "not filled yet".
int32_t ToInt(const std::string& text)
{
    char* end = nullptr;
    const long value = strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || value < 0 || value > INT32_MAX)
        return -1;
    return static_cast<int32_t>(value);
}

} // namespace

bool GetOsVersion(OsVersionInfo* info)
{
    struct utsname u;
    if (uname(&u) != 0)
        return false;
    info->m_Name = u.sysname;
    info->m_Release = u.release;
    info->m_Version = u.version;
    info->m_Machine = u.machine;
    return true;
}

ProcessorInfo ParseCpuInfo(const char* text)
{
    ProcessorInfo info;
    if (!text)
        return info;
    // Fields are "key<tabs>: value" lines; a blank line ends a processor.
    for (const char* line = text; *line;)
    {
        const char* end = strchr(line, '\n');
        if (!end)
            end = line + strlen(line);
        // The search stops at the line's end, so a line without a colon cannot borrow the next
        // one's. The first colon splits, and later ones stay in the value.
        const char* colon = static_cast<const char*>(memchr(line, ':', static_cast<size_t>(end - line)));
        if (colon)
        {
            const std::string key = Trim(line, colon);
            const std::string value = Trim(colon + 1, end);
            if (key == "processor")
                ++info.m_Count;
            else if (info.m_Count <= 1)
            {
                // Details come from the first processor's block or from lines before it; the first
                // usable value wins. Later processors only raise the count.
                if (key == "vendor_id" && info.m_Vendor.empty())
                    info.m_Vendor = value;
                else if (key == "model name" && info.m_ModelName.empty())
                    info.m_ModelName = value;
                else if (key == "cpu family" && info.m_Family < 0)
                    info.m_Family = ToInt(value);
                else if (key == "model" && info.m_Model < 0)
                    info.m_Model = ToInt(value);
                else if (key == "stepping" && info.m_Stepping < 0)
                    info.m_Stepping = ToInt(value);
            }
        }
        // A last line without '\n' leaves `line` on the terminator, which ends the loop.
        line = *end ? end + 1 : end;
    }
    return info;
}

bool GetProcessorInfo(ProcessorInfo* info)
{
    // /proc files report size 0, so read them to the end in pieces.
    FILE* f = fopen("/proc/cpuinfo", "r");
    if (!f)
        return false;
    std::string text;
    char chunk[4096];
    size_t got;
    // The size test caps the text at about 4 MiB (1 << 22 bytes).
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0 && text.size() < (1u << 22))
        text.append(chunk, got);
    fclose(f);
    *info = ParseCpuInfo(text.c_str());
    return true;
}

bool GetMemoryInfo(MemoryInfo* info)
{
    struct sysinfo si;
    if (sysinfo(&si) != 0)
        return false;
    // sysinfo counts in blocks of mem_unit bytes; a unit of 0 is taken as 1. The counts are
    // widened to 64 bits before multiplying, so large totals do not wrap where long has 32 bits.
    const uint64_t unit = si.mem_unit ? si.mem_unit : 1;
    info->m_TotalPhysical = uint64_t{si.totalram} * unit;
    // Free memory plus buffers; the page cache is not included.
    info->m_AvailablePhysical = (uint64_t{si.freeram} + uint64_t{si.bufferram}) * unit;
    if (info->m_AvailablePhysical > info->m_TotalPhysical)
        info->m_AvailablePhysical = info->m_TotalPhysical;
    info->m_TotalPageFile = uint64_t{si.totalswap} * unit;
    info->m_AvailablePageFile = uint64_t{si.freeswap} * unit;
    info->m_TotalVirtual = info->m_TotalPhysical + info->m_TotalPageFile;
    info->m_AvailableVirtual = info->m_AvailablePhysical + info->m_AvailablePageFile;
    // Rounded down: 8000 bytes in total with 2500 available gives 5500 * 100 / 8000 = 68. A total
    // of 0 gives 0 instead of a division by zero.
    info->m_LoadPercent = info->m_TotalPhysical
                              ? static_cast<uint32_t>((info->m_TotalPhysical - info->m_AvailablePhysical) *
                                                      100 / info->m_TotalPhysical)
                              : 0;
    return true;
}

bool GetDiskSpace(const char* folder, DiskSpace* space)
{
    struct statvfs st;
    if (!folder || statvfs(folder, &st) != 0)
        return false;
    // statvfs counts blocks in f_frsize units; f_bsize stands in when that is 0.
    const uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    // f_bavail leaves out blocks reserved for privileged users, so this can be less than
    // m_FreeTotal.
    space->m_FreeToCaller = uint64_t{st.f_bavail} * unit;
    space->m_FreeTotal = uint64_t{st.f_bfree} * unit;
    space->m_Total = uint64_t{st.f_blocks} * unit;
    return true;
}

} // namespace os
