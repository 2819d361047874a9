#!/bin/sh
echo 'a helper script'
