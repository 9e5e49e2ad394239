/*
 * Runs the tests on ZOLK_TEST_CLASS_PATH with the native entries bound.
 */
#include "tests/java/java_fixture.h"

int main(int argc, char** argv) { return javatest::runTests(argc, argv, ZOLK_TEST_CLASS_PATH, true); }
