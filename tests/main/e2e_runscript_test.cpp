// End-to-end: scripts/run.sh, the demo start, on a copy of the project's
// layout (the script, the built program, the demo images): drive A: is a
// changer of copies made in the scratch folder, so a label written with L
// lands on the copy and the built image keeps its own.
#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/images.h"
#include "tests/harness/e2e.h"
#include "tests/harness/session.h"

TEST(e2e_runscript, the_demo_drives_are_copies_in_the_scratch_folder)
{
    std::string top = scratchdir("e2e-runscript");
    std::string src = ZORV_SOURCE_DIR;
    // The layout the script expects: itself, the demo images the build makes
    // (made here by the build's own script), the built program.
    ASSERT_EQ(fx::run("rm -rf " + fx::q(top + "/build") + " && mkdir -p " +
                      fx::q(top + "/scripts") + " && cp " + fx::q(src + "/scripts/run.sh") + " " +
                      fx::q(top + "/scripts/") + " && bash " +
                      fx::q(src + "/scripts/demo-images.sh") + " " +
                      fx::q(top + "/build/demo-images") + " >/dev/null && ln -s " +
                      fx::q(ZORV_BINARY) + " " + fx::q(top + "/build/zorvelin")),
              0);
    std::string demo = top + "/build/demo-images/DISK1.img";
    ASSERT_EQ(fx::mlabel_show(demo), "SYSTEM");
    std::string copy = top + "/build/demo/disks/DISK1.img";
    tmuxrun t;
    ASSERT_TRUE(tmux_start(t, top, "bash scripts/run.sh; echo \"EXIT=$?\"; sleep 60",
                           {{"ZORVCLOCK", "1990-06-03 08:00:00"}}))
        << tmux_screen(t);
    ASSERT_TRUE(tmux_waitfor(t, "Do you want instructions (Y/N)?")) << tmux_screen(t);
    tmux_keys(t, {"n"});
    ASSERT_TRUE(tmux_waitfor(t, "configuration unchanged - hit any key")) << tmux_screen(t);
    tmux_keys(t, {"Space"});
    ASSERT_TRUE(tmux_waitfor(t, "read in a configuration file?")) << tmux_screen(t);
    tmux_keys(t, {"n"});
    ASSERT_TRUE(tmux_waitfor(t, "Do you want to save configuration info?")) << tmux_screen(t);
    tmux_keys(t, {"n"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    tmux_keys(t, {"l"});
    ASSERT_TRUE(tmux_waitfor(t, "Enter desired volume name:")) << tmux_screen(t);
    tmux_keys(t, {"RENAMED", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Volume label changed")) << tmux_screen(t);
    // The next disk of the changer is the second copy.
    tmux_keys(t, {"a", "F12", "Space"});
    ASSERT_TRUE(tmux_waitfor(t, "Volume name: UTILITIES")) << tmux_screen(t);
    tmux_keys(t, {"x"});
    e2e_quit(t);
    EXPECT_EQ(fx::mlabel_show(copy), "RENAMED");
    EXPECT_EQ(fx::mlabel_show(demo), "SYSTEM");
}
