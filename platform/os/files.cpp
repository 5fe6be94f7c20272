/*
 * Maps game paths onto the case-sensitive file system and does the plain file work on the result.
 * The calls that take a game path pass it through ResolvePath first, then go to the C library or
 * POSIX. Except in ResolvePath and AbsolutePath, running out of memory becomes an ordinary failure
 * through NoMemoryAs. WriteFileAtomic writes a temporary file in the target's folder, flushes it
 * and renames it into place, using a table of calls that SetFileWriteCalls can swap.
 */
#include "platform/os/os.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/rt/rt.h"

namespace os
{
namespace
{

const FileWriteCalls* g_WriteCalls = nullptr;

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Finds the entry of folder `dir` that equals `name` ignoring ASCII case.
bool FindEntry(const std::string& dir, const std::string& name, std::string* found)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    bool ok = false;
    while (dirent* e = readdir(d))
    {
        // The first match in the folder's own order wins when several names differ only by case.
        if (rt::StrICmp(e->d_name, name.c_str()) == 0)
        {
            *found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(d);
    return ok;
}

// What `work` gives, or `onNoMemory` when memory runs out on the way: the
// file calls are the kit's and the game's C-style hooks, which no exception
// may leave.
template <class T, class F> T NoMemoryAs(T onNoMemory, F work)
{
    try
    {
        return work();
    }
    catch (const std::bad_alloc&)
    {
        errno = ENOMEM;
        return onNoMemory;
    }
}

WriteResult WriteFileAtomicPaths(const char* gamePath, const void* data, size_t size);

} // namespace

// Builds the result component by component, so each lookup runs in the folder already resolved.
// With Saves/Slot1.dat on disk, "SAVES\slot1.dat" has become Saves/ after the first pass and
// Saves/Slot1.dat after the second.
std::string ResolvePath(const char* gamePath)
{
    std::string in = gamePath ? gamePath : "";
    for (char& c : in)
        if (c == '\\')
            c = '/';

    std::string out;
    size_t pos = 0;
    if (!in.empty() && in[0] == '/')
    {
        out = "/";
        pos = 1;
    }
    bool matching = true;
    while (pos <= in.size())
    {
        size_t slash = in.find('/', pos);
        if (slash == std::string::npos)
            slash = in.size();
        const std::string comp = in.substr(pos, slash - pos);
        pos = slash + 1;
        // Also reached after a trailing slash and for an empty path: "Saves/" keeps its slash, ""
        // stays empty.
        if (comp.empty())
        {
            if (slash == in.size())
                break;
            continue; // doubled separators
        }
        std::string name = comp;
        if (matching && comp != "." && comp != "..")
        {
            const std::string candidate = out + comp;
            if (!Exists(candidate))
            {
                std::string found;
                if (FindEntry(out.empty() ? "." : out, comp, &found))
                    name = found;
                else
                    matching = false;
            }
        }
        out += name;
        if (slash < in.size())
            out += '/';
    }
    return out;
}

FILE* OpenFile(const char* gamePath, const char* mode)
{
    return NoMemoryAs<FILE*>(nullptr, [&] { return fopen(ResolvePath(gamePath).c_str(), mode); });
}

bool FileExists(const char* gamePath)
{
    struct stat st;
    return NoMemoryAs(false,
                      [&] { return stat(ResolvePath(gamePath).c_str(), &st) == 0 && S_ISREG(st.st_mode); });
}

std::string AbsolutePath(const char* gamePath)
{
    std::string path = ResolvePath(gamePath);
    if (!path.empty() && path[0] == '/')
        return path;
    char folder[4096];
    if (!getcwd(folder, sizeof folder))
        return path;
    // Leading "./" would only clutter the result: in /games, "././Saves" gives /games/Saves.
    while (path.compare(0, 2, "./") == 0)
        path.erase(0, 2);
    std::string absolute = folder;
    if (path.empty() || path == ".")
        return absolute;
    if (absolute.back() != '/')
        absolute += '/';
    return absolute + path;
}

bool FolderExists(const char* gamePath)
{
    struct stat st;
    return NoMemoryAs(false,
                      [&] { return stat(ResolvePath(gamePath).c_str(), &st) == 0 && S_ISDIR(st.st_mode); });
}

bool MakeDirectory(const char* gamePath)
{
    return NoMemoryAs(false,
                      [&]
                      {
                          const std::string path = ResolvePath(gamePath);
                          struct stat st;
                          // A plain file already holding the name gives false. mkdir makes only
                          // the last component, so its parent must exist.
                          if (stat(path.c_str(), &st) == 0)
                              return S_ISDIR(st.st_mode);
                          return mkdir(path.c_str(), 0755) == 0;
                      });
}

bool RemoveFile(const char* gamePath)
{
    return NoMemoryAs(false, [&] { return unlink(ResolvePath(gamePath).c_str()) == 0; });
}

bool ReadWholeFile(const char* gamePath, std::string* contents)
{
    FILE* f = OpenFile(gamePath, "rb");
    if (!f)
        return false;
    // Cleared only once the file is open, so a failed open leaves the caller's string as it was; a
    // later failure can leave part of the file in it.
    contents->clear();
    char buf[65536];
    size_t n;
    bool grew = true;
    // The append is guarded on its own so that bad_alloc ends the loop and the file is still
    // closed.
    while (grew && (n = fread(buf, 1, sizeof buf, f)) > 0)
        grew = NoMemoryAs(false,
                          [&]
                          {
                              contents->append(buf, n);
                              return true;
                          });
    // fread gives 0 both at the end of the file and on an error; ferror tells them apart.
    const bool ok = grew && !ferror(f);
    fclose(f);
    return ok;
}

const FileWriteCalls& GetSystemFileWriteCalls()
{
    static constexpr FileWriteCalls kCalls = {
        .m_MakeTemp = [](char* pathTemplate) { return mkstemp(pathTemplate); },
        .m_Write = [](int fd, const void* data, size_t size)
        { return static_cast<long>(write(fd, data, size)); },
        .m_Sync = [](int fd) { return fsync(fd); },
        .m_Close = [](int fd) { return close(fd); },
        .m_Rename = [](const char* from, const char* to) { return rename(from, to); },
        .m_OpenFolder = [](const char* path) { return open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); },
    };
    return kCalls;
}

void SetFileWriteCalls(const FileWriteCalls* calls)
{
    g_WriteCalls = calls;
}

WriteResult WriteFileAtomic(const char* gamePath, const void* data, size_t size)
{
    // The path strings are built before the temporary file is made, so memory running out there
    // leaves nothing on disk to remove.
    return NoMemoryAs(WriteResult::CannotCreate, [&] { return WriteFileAtomicPaths(gamePath, data, size); });
}

namespace
{
WriteResult WriteFileAtomicPaths(const char* gamePath, const void* data, size_t size)
{
    const FileWriteCalls& calls = g_WriteCalls ? *g_WriteCalls : GetSystemFileWriteCalls();
    const std::string path = ResolvePath(gamePath);
    const size_t slash = path.rfind('/');
    // The temporary file must share the target's folder, because rename cannot cross file systems.
    // For Saves/a.dat the prefix is Saves/ and the template Saves/.a.dat.XXXXXX; without a slash
    // the prefix is empty and the folder to flush is ".".
    const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string folder = prefix.empty() ? std::string(".") : prefix;
    std::string temp = prefix + "." + path.substr(prefix.size()) + ".XXXXXX";

    // mkstemp fills in the X's inside temp, which the rename and unlink below then use.
    const int fd = calls.m_MakeTemp(temp.data());
    if (fd < 0)
        return WriteResult::CannotCreate;
    // mkstemp makes the file private; saves and settings are ordinary files.
    fchmod(fd, 0644);
    const auto* bytes = static_cast<const char*>(data);
    size_t done = 0;
    bool ok = true;
    // A write may take fewer bytes than asked, so the loop goes on from done. A result of 0 counts
    // as failure, or the loop might not end; size 0 skips it and yields an empty file.
    while (ok && done < size)
    {
        const long written = calls.m_Write(fd, bytes + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok)
            done += static_cast<size_t>(written);
    }
    // The bytes must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on an incomplete file.
    ok = ok && calls.m_Sync(fd) == 0;
    // close releases the descriptor even when it reports an error.
    ok = calls.m_Close(fd) == 0 && ok;
    ok = ok && calls.m_Rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        unlink(temp.c_str());
        return WriteResult::WriteFailed;
    }
    // The file is in place whole; only the durability of its new name is
    // at stake now, so a failure here is reported but not undone.
    const int folderFd = calls.m_OpenFolder(folder.c_str());
    if (folderFd < 0 || calls.m_Sync(folderFd) != 0)
        rt::PlatformLog("Files: the folder of %s was not flushed to the disk\n", path.c_str());
    if (folderFd >= 0)
        calls.m_Close(folderFd);
    return WriteResult::Written;
}
} // namespace

} // namespace os
