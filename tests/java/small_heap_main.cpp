#include "tests/java/java_fixture.h"

// A 16 MB heap, so a long enough text cannot become a Java string.
int main(int argc, char** argv) {
    return javatest::runTests(argc, argv, ZOLK_TEST_CLASS_PATH, true, {"-Xmx16m"});
}
