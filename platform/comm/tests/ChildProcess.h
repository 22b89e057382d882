#pragma once
// A program of a process test as a child: its standard input and output on pipes (commands in,
// lines out), its errors appended to a file, ended with the test (told "quit", then killed).
#include "platform/comm/tests/NatsTestServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace nats_test {

// A line against a pattern where '*' stands for any run of characters.
inline bool Matches(const char* pattern, const char* text)
{
    if (*pattern == '*')
        return Matches(pattern + 1, text) || (*text && Matches(pattern, text + 1));
    if (!*pattern)
        return !*text;
    return *pattern == *text && Matches(pattern + 1, text + 1);
}

class ChildProcess {
public:
    // env: NAME=value entries added to (or replacing those of) the test's environment.
    ChildProcess(const std::vector<std::string>& args, const std::string& errors, const std::string& cwd = {},
                 const std::vector<std::string>& env = {})
    {
        // A child that has ended already (one that writes a file and exits) must not end the test when
        // told to quit: its input pipe then answers EPIPE instead of a signal.
        ::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The child takes the environment as it is at its start; the test's own is put back after.
        std::vector<std::pair<std::string, std::optional<std::string>>> saved;
        for (const auto& entry : env) {
            const std::string name = entry.substr(0, entry.find('='));
            const char* old = std::getenv(name.c_str());
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name.c_str(), entry.substr(name.size() + 1).c_str(), 1);
        }
        pid_ = StartChild(argv.data(), in[0], out[1], errors.c_str(), cwd.empty() ? nullptr : cwd.c_str());
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    void Say(const std::string& line)
    {
        if (input_ < 0)
            return;
        const std::string text = line + "\n";
        [[maybe_unused]] const auto written = ::write(input_, text.data(), text.size());
    }
    // Tells it to quit (or sends the signal), gives it time to end, then kills it.
    void Stop(int signal = 0)
    {
        if (signal && pid_ > 0)
            ::kill(pid_, signal);
        else
            Say("quit");
        if (input_ >= 0)
            ::close(input_);
        input_ = -1;
        if (pid_ > 0) {
            for (int i = 0; i < 400 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            if (::kill(pid_, SIGKILL) == 0)
                ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (output_ >= 0)
            ::close(output_);
        output_ = -1;
    }
    const std::vector<std::string>& Lines()
    {
        Read(0);
        return lines_;
    }
    // Waits for a line matching the pattern ('*': any run) that came after line `from`; its index, or -1.
    int WaitFor(const std::string& pattern, std::size_t from = 0,
                std::chrono::seconds patience = std::chrono::seconds(90))
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            for (std::size_t i = from; i < lines_.size(); ++i)
                if (Matches(pattern.c_str(), lines_[i].c_str()))
                    return static_cast<int>(i);
            from = std::max(from, lines_.size());
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::seconds(0) ||
                !Read(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count())))
                return -1;
        }
    }
    std::string Transcript()
    {
        Read(0);
        std::string all;
        for (const auto& line : lines_)
            all += "  " + line + "\n";
        return all;
    }

private:
    // Reads what is there (waiting up to `ms` for something); false at the end of its output.
    bool Read(int ms)
    {
        if (output_ < 0)
            return false;
        pollfd fd{output_, POLLIN, 0};
        if (::poll(&fd, 1, ms) <= 0)
            return ms == 0;
        char buffer[4096];
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        partial_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            lines_.push_back(partial_.substr(0, end));
            partial_.erase(0, end + 1);
        }
        return true;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
};

} // namespace nats_test
