#include "platform/os/os.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/rt/rt.h"

namespace os
{
namespace
{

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

} // namespace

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
    return fopen(ResolvePath(gamePath).c_str(), mode);
}

bool FileExists(const char* gamePath)
{
    struct stat st;
    return stat(ResolvePath(gamePath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string AbsolutePath(const char* gamePath)
{
    std::string path = ResolvePath(gamePath);
    if (!path.empty() && path[0] == '/')
        return path;
    char folder[4096];
    if (!getcwd(folder, sizeof folder))
        return path;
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
    return stat(ResolvePath(gamePath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectory(const char* gamePath)
{
    const std::string path = ResolvePath(gamePath);
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    return mkdir(path.c_str(), 0755) == 0;
}

bool RemoveFile(const char* gamePath)
{
    return unlink(ResolvePath(gamePath).c_str()) == 0;
}

bool ReadWholeFile(const char* gamePath, std::string* contents)
{
    FILE* f = OpenFile(gamePath, "rb");
    if (!f)
        return false;
    contents->clear();
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        contents->append(buf, n);
    const bool ok = !ferror(f);
    fclose(f);
    return ok;
}

bool WriteFileAtomic(const char* gamePath, const void* data, size_t size)
{
    const std::string path = ResolvePath(gamePath);
    const std::string temp = path + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, size, f) == size;
    ok = (fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;
    ok = (fclose(f) == 0) && ok;
    if (ok)
        ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

} // namespace os
