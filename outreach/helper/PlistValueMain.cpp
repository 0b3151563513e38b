// varn-plist-value <file> <key>: prints the text of the key in the file's
// property-list dictionary and exits 0; exits 1 when the key is missing and 2
// when the file is unreadable or no property-list dictionary. The plug-in
// installer's administrator step runs it.
#include "outreach/PlistDictionary.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs("usage: varn-plist-value <file> <key>\n", stderr);
        return 2;
    }
    PlistDictionary dictionary;
    if (! dictionary.read(argv[1]))
        return 2;
    if (! dictionary.contains(argv[2]))
        return 1;
    std::printf("%s\n", dictionary.get(argv[2]).c_str());
    return 0;
}
