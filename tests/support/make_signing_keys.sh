#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Makes a test CA and signing keys in FOLDER: NAME.p12 (its password
# Key-pw-NAME) for rsa (2048 bits), ec (P-256), rsa1024 (too weak),
# expired and future (RSA certificates out of their validity), nokey.p12
# (only certificates), an NSS database nss/ that trusts the CA, and a
# time-stamp authority's key and certificate (tsa.key, tsa.crt: extended key
# usage timeStamping, critical) with tsa.cnf for `openssl ts -reply`, and a
# TLS server certificate for 127.0.0.1 (server.key, server.crt).
set -eu
folder=$1
cd "$folder"
cat > ca.cnf <<'CNF'
[ ca ]
default_ca = test_ca
[ test_ca ]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = any
x509_extensions = leaf
[ any ]
commonName = supplied
[ leaf ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation
[ tsa_leaf ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation
extendedKeyUsage = critical, timeStamping
CNF
: > index.txt
echo 01 > serial
quiet() { "$@" > /dev/null 2>&1 || { "$@"; exit 1; }; }
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 3650 \
  -subj "/CN=billprint test CA" -addext basicConstraints=critical,CA:TRUE \
  -addext keyUsage=critical,keyCertSign,cRLSign
stamp() { date -u -d "$1" +%Y%m%d%H%M%SZ; }
leaf() {
  name=$1 key=$2 start=$3 end=$4
  quiet openssl req -new $key -nodes -keyout "$name.key" -out "$name.csr" -subj "/CN=billprint $name"
  quiet openssl ca -batch -config ca.cnf -cert ca.crt -keyfile ca.key -in "$name.csr" \
    -out "$name.crt" -startdate "$start" -enddate "$end" -notext
  quiet openssl pkcs12 -export -inkey "$name.key" -in "$name.crt" -certfile ca.crt \
    -passout "pass:Key-pw-$name" -out "$name.p12"
  chmod 600 "$name.p12"
}
leaf rsa "-newkey rsa:2048" "$(stamp '-1 day')" "$(stamp '+365 days')"
leaf ec "-newkey ec -pkeyopt ec_paramgen_curve:P-256" "$(stamp '-1 day')" "$(stamp '+365 days')"
leaf rsa1024 "-newkey rsa:1024" "$(stamp '-1 day')" "$(stamp '+365 days')"
leaf expired "-newkey rsa:2048" "$(stamp '-400 days')" "$(stamp '-30 days')"
leaf future "-newkey rsa:2048" "$(stamp '+30 days')" "$(stamp '+400 days')"
quiet openssl req -new -newkey rsa:2048 -nodes -keyout tsa.key -out tsa.csr -subj "/CN=billprint test TSA"
quiet openssl ca -batch -config ca.cnf -extensions tsa_leaf -cert ca.crt -keyfile ca.key \
  -in tsa.csr -out tsa.crt -startdate "$(stamp '-1 day')" -enddate "$(stamp '+365 days')" -notext
quiet openssl req -new -newkey rsa:2048 -nodes -keyout server.key -out server.csr \
  -subj "/CN=127.0.0.1" -addext subjectAltName=IP:127.0.0.1
quiet openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -set_serial 77 -days 30 \
  -copy_extensions copy -out server.crt
echo 01 > tsaserial
cat > tsa.cnf <<CNF
[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
serial = $PWD/tsaserial
crypto_device = builtin
signer_cert = $PWD/tsa.crt
certs = $PWD/ca.crt
signer_key = $PWD/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256
accuracy = secs:1
ordering = no
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
CNF
quiet openssl pkcs12 -export -nokeys -in rsa.crt -passout pass:Key-pw-nokey -out nokey.p12
chmod 600 nokey.p12
mkdir nss
quiet certutil -N -d sql:nss --empty-password
quiet certutil -A -d sql:nss -n "billprint test CA" -t CT,C,C -i ca.crt
