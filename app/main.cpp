#include <cstdio>

int main()
{
    std::fputs("Tavello PRO: the desk is not built yet; only the core libraries and their tests exist.\n", stderr);
    return 1;
}
