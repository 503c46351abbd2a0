# SPDX-License-Identifier: Apache-2.0
# The fuzz targets and the libraries each one exercises; read by the libFuzzer
# build (fuzz/) and by the replay tests of the normal build (tests/hostile/).
set(BILLPRINT_FUZZ_TARGETS
  fuzz_job_lines
  fuzz_header_record
  fuzz_record_tables
  fuzz_report_pages
  fuzz_pdf_pages
)
set(BILLPRINT_FUZZ_LIBS_fuzz_job_lines billprint_job)
set(BILLPRINT_FUZZ_LIBS_fuzz_header_record billprint_job billprint_statement)
set(BILLPRINT_FUZZ_LIBS_fuzz_record_tables billprint_job billprint_statement)
set(BILLPRINT_FUZZ_LIBS_fuzz_report_pages billprint_job)
set(BILLPRINT_FUZZ_LIBS_fuzz_pdf_pages billprint_job billprint_pdf)
