# SPDX-License-Identifier: Apache-2.0
# Builds the Debian package of a build tree with CPack into an empty folder:
#   cmake -DBUILD_DIR=<build tree> -DOUTPUT_DIR=<folder> -DCPACK=<cpack> -P build_package.cmake
file(REMOVE_RECURSE ${OUTPUT_DIR})
execute_process(
  COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUTPUT_DIR}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${result}")
endif()
