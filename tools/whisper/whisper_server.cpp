// The stand-in speech server: loads the recogniser once, then answers multipart uploads on "/inference"
// the way the real server does, "Server" header and all.
#include "tools/whisper/recognizer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

namespace {

// Counted in bytes, including the blank that a token starts with.
constexpr std::size_t wrapWidth = 60;

int fail(const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    return 1;
}

/// Words cut into pieces of up to four letters, the first with the word's blank: tokens, roughly.
std::vector<std::string> tokensOf(const std::string& text) {
    std::vector<std::string> tokens;
    std::istringstream words(text);
    // Reading by `>>` drops the white space, so the blank is put back on the first piece:
    // "recognise it" gives " reco", "gnis", "e" and " it".
    for (std::string word; words >> word;) {
        for (std::size_t at = 0; at < word.size(); at += 4)
            tokens.push_back((at == 0 ? " " : "") + word.substr(at, 4));
    }
    return tokens;
}

/// With word timings on, the text is wrapped at 60 characters between tokens, or only between words when
/// asked to split on words.
std::string wrapped(const std::string& text, bool wordsOnly) {
    std::string result;
    std::size_t line = 0;
    for (const std::string& token : tokensOf(text)) {
        // The width is checked before the token is added. On a line of 55, " reco" still fits at
        // 60; "gnis" would make 64 and starts a new line, unless `wordsOnly` is set, when it stays
        // and the line runs over. A line that is still empty takes any token, so no empty line
        // arises.
        if (line > 0 && line + token.size() > wrapWidth && (!wordsOnly || token.front() == ' ')) {
            result += '\n';
            line = 0;
        }
        result += token;
        line += token.size();
    }
    return result;
}

// The fallback stands in for a missing field; one that was sent empty comes back empty.
std::string field(const httplib::Request& request, const char* name, const std::string& otherwise = {}) {
    return request.has_file(name) ? request.get_file_value(name).content : otherwise;
}

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options{{"host", "127.0.0.1"}, {"port", "8080"}};
    // Maps the spellings of an option to one name, so a repeated option keeps its last value in
    // either form. The threads and language are accepted but not used.
    const std::map<std::string, std::string> valued{
        {"-m", "model"},   {"--model", "model"},     {"--host", "host"}, {"--port", "port"},
        {"-t", "threads"}, {"--threads", "threads"}, {"-l", "language"}, {"--language", "language"}};
    for (int index = 1; index < argc; ++index) {
        const auto found = valued.find(argv[index]);
        if (found == valued.end())
            return fail(std::string("unknown argument: ") + argv[index]);
        if (index + 1 >= argc)
            return fail(std::string("a value is missing after ") + argv[index]);
        options[found->second] = argv[++index];
    }
    if (!options.contains("model"))
        return fail("usage: whisper-server -m MODEL [--host HOST] [--port PORT] [-t THREADS] [-l LANGUAGE]");
    // The file is opened just to see that it can be read. The recogniser loads the model from its
    // own directory, whatever is named here.
    if (std::FILE* model = std::fopen(options["model"].c_str(), "rb"))
        std::fclose(model);
    else
        return fail("failed to open the model " + options["model"]);

    // Loaded before the port opens, so that answering means ready.
    standin::Recognizer recognizer;
    // The server handles requests on several threads, while the recogniser has a single decoder.
    // Both are declared before the server, so they outlive the handlers that refer to them.
    std::mutex busy;

    httplib::Server server;
    server.set_default_headers({{"Server", "whisper.cpp"}});
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            "<html><body><h1>Speech server</h1><p>POST audio to /inference.</p></body></html>", "text/html");
    });
    server.Post("/inference", [&](const httplib::Request& request, httplib::Response& response) {
        if (!request.has_file("file")) {
            // No status is set, so the reply keeps the library's default of 200, and the client
            // has to look for `error` in the body.
            response.set_content(R"({"error":"no 'file' field in the request"})", "application/json");
            return;
        }
        std::vector<short> samples;
        try {
            // Reading happens before the lock is taken, so an unreadable upload is turned down
            // without waiting for another request's recognition.
            samples = standin::readWav(field(request, "file"));
        } catch (const standin::BadAudio& error) {
            response.status = 400;
            response.set_content(std::string("failed to read WAV file: ") + error.what(), "text/plain");
            return;
        }
        standin::Transcript transcript;
        {
            // The lock covers recognition alone; the transcript is this request's own, and the
            // answer is built from it without holding up others.
            const std::scoped_lock lock(busy);
            transcript = recognizer.recognize(samples);
        }

        const std::string format = field(request, "response_format", "json");
        // The two switches default differently: timings are on unless the field is exactly
        // "false", and splitting on words is off unless it is exactly "true".
        const bool timings = field(request, "token_timestamps") != "false";
        const bool wordsOnly = field(request, "split_on_word") == "true";
        const std::string text = transcript.text();
        if (format == "text") {
            response.set_content(text, "text/plain; charset=utf-8");
            return;
        }
        // The ordered kind writes the keys in the order they are added below.
        nlohmann::ordered_json answer;
        if (format == "verbose_json") {
            answer["task"] = "transcribe";
            answer["language"] = "english";
            answer["duration"] = transcript.duration;
            // Line breaks go into this joined text alone. The segments below, and the "text" and
            // "json" formats, keep the text as recognised.
            answer["text"] = timings ? wrapped(text, wordsOnly) : text;
            auto segments = nlohmann::ordered_json::array();
            for (std::size_t index = 0; index < transcript.segments.size(); ++index) {
                const standin::Segment& segment = transcript.segments[index];
                segments.push_back({{"id", index},
                                    {"text", segment.text},
                                    {"start", segment.start},
                                    {"end", segment.end},
                                    {"temperature", 0.0},
                                    {"avg_logprob", segment.avgLogprob},
                                    {"no_speech_prob", segment.noSpeechProb}});
            }
            answer["segments"] = segments;
        } else if (format == "json") {
            answer["text"] = text;
        } else {
            response.status = 400;
            response.set_content("unsupported response_format: " + format, "text/plain");
            return;
        }
        // Both JSON formats end here; the other branches have already returned.
        response.set_content(answer.dump(), "application/json");
    });

    int port = 0;
    try {
        // `std::stoi` throws both for text that is no number and for one too large for an int, and
        // the handler below catches either.
        port = std::stoi(options["port"]);
    } catch (const std::exception&) {
        return fail("not a port: " + options["port"]);
    }
    // Blocks while the server runs, and returns false when the address can't be bound, for example
    // because the port is taken.
    if (!server.listen(options["host"], port))
        return fail("can't listen on " + options["host"] + ":" + options["port"]);
    return 0;
}
