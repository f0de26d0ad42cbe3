#!/usr/bin/env python3
"""Accuracy of the demo's template choice on held-out texts (run by hand).

  bench/accuracy/accuracy_bench.py [--direction en|ru] [--part test|tune|all]
                                   [--build DIR] [--demo-source DIR] [--corpus DIR]
                                   [--png FILE]

Installs the demo (--demo-source, default the checkout's data/) into a
throw-away installation, then has `vorlex-tmpl analyze` choose a template for
every held-out document of the corpus that scripts/rebuild-demo-data.sh
extracted (--corpus, default $VORLEX_CORPUS or /tmp/vorlex-demo-corpus:
<direction>/held_out/<SUBJECT>/*.txt, never learned from; en for the
direction 1 en-ru, ru for 2 ru-en) and for the texts about none of the
subjects (<direction>/off_topic/*.txt), with both analyzers and their default
--min-confidence. Prints top-1 accuracy per subject and overall (a document
counts as right when the template named, chosen or uncertain, is its
subject's), the confusion table, and the shares of topical and off-topic
documents marked uncertain; writes the confusion tables as a PNG picture
(gnuplot).

The held-out documents are split in two parts, the same on every run: in
each subject's folder (and among the off-topic texts), in the order of their
names, the first, third, fifth ... document is in the tuning part and the
second, fourth ... in the test part. Thresholds are tuned on the tuning part
only (--part tune), and the figures reported are the test part's (--part
test, the default). With --part tune it prints as well the smallest whole
number of the chosen set's words per 1,000 (at their mean weight) that marks
80% of the off-topic texts uncertain, the figure behind the default of
`analyze --min-confidence` (tools/vorlex_tmpl/report/analysis_confidence.h).
"""
import argparse
import collections
import glob
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def analyze(tool, env, dir_id, kind, files):
    result = subprocess.run([tool, 'analyze', '--dir', dir_id, '--kind', kind, '--json'] + files,
                            env=env, capture_output=True, text=True)
    return [json.loads(line) for line in result.stdout.splitlines() if line.strip()]


# kDefaultMinWordsPerThousand of analysis_confidence.h.
DEFAULT_WORDS_PER_THOUSAND = 27


def in_part(index, part):
    return part == 'all' or (index % 2 == 0) == (part == 'tune')


def words_for_share(off_results, share):
    """The smallest whole number of the chosen set's words per 1,000 (at their
    mean weight) below whose density `share` of `off_results` fall."""
    needed = math.ceil(share * len(off_results))
    # A result's density in such words: density / min_density * the default.
    words = sorted(r['confidence']['density'] / r['confidence']['min_density']
                   for r in off_results if r.get('confidence') and r['confidence']['min_density'] > 0)
    none = len(off_results) - len(words)
    if needed <= none:
        return 0
    return math.floor(words[needed - none - 1] * DEFAULT_WORDS_PER_THOUSAND) + 1



def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--direction', choices=['en', 'ru'], default='en')
    parser.add_argument('--part', choices=['test', 'tune', 'all'], default='test')
    parser.add_argument('--build', default=os.path.join(CHECKOUT, 'build'))
    parser.add_argument('--demo-source', default=os.path.join(CHECKOUT, 'data'))
    parser.add_argument('--corpus', default=os.environ.get('VORLEX_CORPUS', '/tmp/vorlex-demo-corpus'))
    parser.add_argument('--png', default='accuracy_confusion.png')
    args = parser.parse_args()
    tool = os.path.join(args.build, 'bin', 'vorlex-tmpl')
    dir_id = '1' if args.direction == 'en' else '2'
    held_out = os.path.join(args.corpus, args.direction, 'held_out')
    subjects = sorted(os.listdir(held_out))
    documents = [(s, f) for s in subjects
                 for i, f in enumerate(sorted(glob.glob(os.path.join(held_out, s, '*.txt'))))
                 if in_part(i, args.part)]
    off_topic = [f for i, f in enumerate(sorted(glob.glob(os.path.join(args.corpus, args.direction,
                                                                          'off_topic', '*.txt'))))
                 if in_part(i, args.part)]
    if not documents:
        sys.exit('no held-out documents under %s; run scripts/rebuild-demo-data.sh' % held_out)

    home = tempfile.mkdtemp(prefix='vorlex-accuracy-')
    env = dict(os.environ, VORLEX_HOME=home)
    try:
        subprocess.run([tool, 'install', '--demo', '--demo-source', args.demo_source], env=env,
                       check=True, capture_output=True)
        tables = {}
        print('direction %s, %s part: held-out documents: %d in %d subjects; off-topic documents: %d' %
              (dir_id, args.part, len(documents), len(subjects), len(off_topic)))
        for kind in ['auto', 'semi']:
            results = analyze(tool, env, dir_id, kind, [f for _, f in documents])
            confusion = collections.defaultdict(collections.Counter)
            uncertain = 0
            for (subject, _), result in zip(documents, results):
                confusion[subject][result.get('template') or '(none)'] += 1
                uncertain += result['status'] == 'uncertain'
            off = analyze(tool, env, dir_id, kind, off_topic) if off_topic else []
            off_uncertain = sum(r['status'] in ('uncertain', 'none', 'default') for r in off)
            right = sum(confusion[s][s] for s in subjects)
            print('\n%s analyzer: top-1 %.1f%% (%d/%d); topical uncertain %.1f%%; '
                  'off-topic uncertain or none %.1f%% (%d/%d)' %
                  (kind, 100.0 * right / len(documents), right, len(documents),
                   100.0 * uncertain / len(documents),
                   100.0 * off_uncertain / max(1, len(off)), off_uncertain, len(off)))
            if args.part == 'tune' and off:
                print('  80%% of the off-topic texts uncertain from %d words per 1,000' %
                      words_for_share(off, 0.8))
            columns = subjects + ['(none)']
            print('%-8s %6s  ' % ('subject', 'top-1') + ' '.join('%6s' % c[:6] for c in columns))
            for s in subjects:
                total = sum(confusion[s].values())
                print('%-8s %5.1f%%  ' % (s, 100.0 * confusion[s][s] / total) +
                      ' '.join('%6d' % confusion[s][c] for c in columns))
            tables[kind] = (columns, confusion)
        write_png(args.png, subjects, tables)
        print('\nconfusion tables written to %s' % args.png)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def write_png(path, subjects, tables):
    if shutil.which('gnuplot') is None:
        print('gnuplot not found (apt-get install gnuplot-nox): no picture')
        return
    folder = tempfile.mkdtemp(prefix='vorlex-accuracy-plot-')
    try:
        plots = []
        for kind, (columns, confusion) in tables.items():
            data = os.path.join(folder, kind + '.dat')
            with open(data, 'w') as f:
                for row, s in enumerate(subjects):
                    total = max(1, sum(confusion[s].values()))
                    for column, c in enumerate(subjects):
                        f.write('%d %d %.3f %d\n' % (column, row, confusion[s][c] / total, confusion[s][c]))
                    f.write('\n')
            plots.append((kind, data))
        tics = ', '.join('"%s" %d' % (s, i) for i, s in enumerate(subjects))
        script = ['set terminal pngcairo size 1200,560 font ",9"' ,
                  'set output "%s"' % os.path.abspath(path),
                  'set multiplot layout 1,2', 'set palette defined (0 "white", 1 "#1f4e9a")',
                  'set cbrange [0:1]', 'unset colorbox', 'set xtics (%s) rotate by 45 right' % tics,
                  'set ytics (%s)' % tics, 'set yrange [%f:-0.5]' % (len(subjects) - 0.5),
                  'set xrange [-0.5:%f]' % (len(subjects) - 0.5), 'set xlabel "chosen"',
                  'set ylabel "subject"']
        for kind, data in plots:
            script.append('set title "%s analyzer (share of each subject\'s documents)"' % kind)
            script.append('plot "%s" using 1:2:3 with image notitle, '
                          '"" using 1:2:(($4 > 0) ? sprintf("%%d", $4) : "") with labels notitle' % data)
        script.append('unset multiplot')
        subprocess.run(['gnuplot'], input='\n'.join(script) + '\n', text=True, check=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    main()
