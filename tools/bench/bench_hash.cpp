// Hashes a file the way the model is verified, for the benchmark to time: bench_hash FILE
#include "app/dictation/speech/model_manager.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: bench_hash FILE\n", stderr);
        return 2;
    }
    std::printf("%s\n", qPrintable(tovrin::fileSha256(QString::fromLocal8Bit(argv[1]))));
    return 0;
}
