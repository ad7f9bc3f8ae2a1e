// The stand-in command-line speech program: recognises one WAV file and prints its segments, each with
// its time range, the way the real one does with "-np".
#include "tools/whisper/recognizer.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // The options that take a value; "-np" takes none. The language and prompt are accepted, but the
    // stand-in only knows English and needs no vocabulary.
    const std::map<std::string, std::string> valued{
        {"-m", "model"},        {"--model", "model"}, {"-f", "file"},
        {"--file", "file"},     {"-l", "language"},   {"--language", "language"},
        {"--prompt", "prompt"}, {"-t", "threads"},    {"--threads", "threads"}};
    std::map<std::string, std::string> options;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "-np" || argument == "--no-prints")
            continue;
        const auto found = valued.find(argument);
        if (found == valued.end())
            return fail("unknown argument: " + argument);
        if (index + 1 >= argc)
            return fail("a value is missing after " + argument);
        options[found->second] = argv[++index];
    }
    if (!options.contains("model") || !options.contains("file"))
        return fail("usage: whisper-cli -m MODEL -f FILE.wav [-l LANGUAGE] [-np] [--prompt TEXT]");
    if (std::FILE* model = std::fopen(options["model"].c_str(), "rb"))
        std::fclose(model);
    else
        return fail("failed to open the model " + options["model"]);

    try {
        const auto samples = standin::readWav(standin::readWholeFile(options["file"]));
        standin::Recognizer recognizer;
        for (const auto& segment : recognizer.recognize(samples).segments)
            std::printf("[%s --> %s]  %s\n", standin::timeStamp(segment.start).c_str(),
                        standin::timeStamp(segment.end).c_str(), segment.text.c_str());
        return 0;
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}
