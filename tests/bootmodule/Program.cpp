#include "Program.h"

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

ProgramResult runProgram(const std::vector<std::string> &arguments)
{
    ProgramResult result;
    int pipeEnds[2];
    if (arguments.empty() || pipe(pipeEnds) != 0)
        return result;
    // Standard error goes to a file, so a program that writes much of it never
    // blocks while standard output is being read.
    char errorsPath[] = "/tmp/orvane-stderr-XXXXXX";
    const int errorsFile = mkstemp(errorsPath);
    if (errorsFile < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return result;
    }
    std::remove(errorsPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorsFile, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got;
    if (spawned == 0) {
        while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            result.output.append(buffer, size_t(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (spawned == 0 && lseek(errorsFile, 0, SEEK_SET) == 0) {
        while ((got = read(errorsFile, buffer, sizeof buffer)) > 0)
            result.errors.append(buffer, size_t(got));
    }
    close(errorsFile);
    return result;
}
