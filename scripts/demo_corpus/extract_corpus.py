#!/usr/bin/env python3
"""Cuts openly licensed texts of Debian packages into a labelled corpus for
`vorlex-tmpl learn` and the accuracy benchmark.

  extract_corpus.py OUT

writes OUT/en/learn/<SUBJECT>/<n>.txt (one definition a file) and
OUT/en/held_out/<SUBJECT>/<n>.txt (ten held-out definitions of one subject a
file, never learned from), and the same under OUT/ru/ from the Russian side
of an English-Russian dictionary (senses labelled by field) and, for
computing, Russian translation catalogues. Every fifth text of a
subject, counted in the order of its source, is held out.

Sources (see data/SOURCES.md): dict-gcide (definitions labelled by field),
wordnet-base (synsets with a domain category, with their glosses),
dict-foldoc (computing), mueller7-dict (Russian, labelled by field), the
Russian .mo catalogues of installed packages; and, for texts about none of
the subjects, OUT/en/off_topic/<n>.txt and OUT/ru/off_topic/<n>.txt from the
fortune files of the fortunes and fortunes-ru packages (general news,
fiction, sayings).
"""
import gettext
import glob
import gzip
import os
import re
import sys

HELD_OUT_EVERY = 5
HELD_OUT_BUNDLE = 10
MAX_LEARN_PER_SUBJECT = 4000
MAX_HELD_OUT_DOCUMENTS = 60

# GCIDE field labels, as they stand in parentheses in a definition.
GCIDE_LABELS = {
    'LAW': ['Law', 'Old Law', 'Eng. Law', 'Scots Law', 'Civil Law', 'Rom. Law', 'Feud. Law',
            'Canon Law', 'Common Law', 'Crim. Law', 'Internat. Law', 'Law Lat.', 'Law French'],
    'MED': ['Med.', 'Anat.', 'Physiol.', 'Surg.', 'Pathol.', 'Therap.', 'Pharm.', 'Med. Jur.'],
    'CHEM': ['Chem.', 'Org. Chem.', 'Biochem.', 'Physiol. Chem.', 'Old Chem.', 'Chem. Physics'],
    'MUS': ['Mus.'],
    'MIL': ['Mil.', 'Fort.', 'Gun.', 'Mil. Antiq.', 'Nav. Arch.', 'Naval'],
    'AGRI': ['Agric.', 'Hort.', 'Far.', 'Husbandry'],
    'FIN': ['Com.', 'Finance', 'Banking', 'Stock Exchange', 'Polit. Econ.', 'Bookkeeping', 'Econ.'],
    'ENG': ['Mech.', 'Elec.', 'Engin.', 'Steam Engin.', 'Mach.', 'Civil Engin.', 'Elec. Engin.'],
    'COMP': ['Computers', 'Computer'],
    'SPORT': ['Sports', 'Baseball', 'Cricket', 'Football', 'Golf', 'Tennis', 'Billiards',
              'Boxing', 'Racing', 'Fencing', 'Bowling', 'Skating', 'Sport', 'Athletics'],
}
# WordNet domain categories (the first word of the category's synset).
WORDNET_DOMAINS = {
    'LAW': ['law', 'jurisprudence', 'criminal_law', 'civil_law', 'common_law', 'legal_profession'],
    'MED': ['medicine', 'medical_specialty', 'surgery', 'pathology', 'anatomy', 'physiology',
            'pharmacology', 'psychiatry', 'dentistry', 'obstetrics', 'cardiology', 'neurology',
            'oncology', 'immunology', 'ophthalmology', 'dermatology', 'orthopedics', 'pediatrics',
            'medical_science'],
    'CHEM': ['chemistry', 'organic_chemistry', 'biochemistry', 'chemical_science',
             'inorganic_chemistry', 'physical_chemistry'],
    'MUS': ['music', 'jazz', 'opera', 'classical_music', 'popular_music', 'rock'],
    'MIL': ['military', 'armed_forces', 'war', 'military_machine', 'navy', 'army', 'air_force',
            'weaponry', 'military_science', 'warfare', 'military_service'],
    'AGRI': ['agriculture', 'farming', 'husbandry', 'animal_husbandry', 'horticulture',
             'agronomy', 'gardening', 'forestry', 'dairying'],
    'FIN': ['finance', 'banking', 'economics', 'commerce', 'accounting', 'investing',
            'stock_exchange', 'securities_industry', 'business', 'insurance', 'tax',
            'taxation', 'market', 'money', 'bank', 'stock_market', 'economic_science',
            'political_economy'],
    'ENG': ['engineering', 'mechanical_engineering', 'electrical_engineering',
            'electronics', 'mechanics', 'civil_engineering', 'technology', 'applied_science',
            'engineering_science', 'electricity', 'telecommunication'],
    'COMP': ['computer_science', 'computing', 'computer', 'information_processing',
             'programming', 'computer_programming', 'internet', 'web'],
    'SPORT': ['sport', 'athletics', 'football', 'baseball', 'basketball', 'tennis', 'golf',
              'boxing', 'skating', 'cricket', 'skiing', 'soccer', 'hockey', 'ice_hockey',
              'american_football', 'rugby', 'track_and_field', 'swimming', 'wrestling',
              'fencing', 'bowling', 'volleyball', 'gymnastics', 'sports', 'racing', 'horse_racing',
              'riding', 'equestrian_sport', 'archery', 'badminton', 'squash', 'lacrosse',
              'polo', 'curling', 'rowing', 'cycling', 'auto_racing', 'mountaineering',
              'diving', 'surfing', 'water_sport', 'team_sport', 'contact_sport', 'martial_art'],
}


def clean_gcide(text):
    text = re.sub(r'\\[^\\]*\\', ' ', text)          # pronunciations
    text = re.sub(r'\[[^\]]*\]', ' ', text)          # etymologies, sources
    text = re.sub(r'--[A-Z][^.\n]*\.', ' ', text)    # citations of authors
    text = text.replace('{', '').replace('}', '')
    return re.sub(r'\s+', ' ', text).strip()


def gcide(corpus):
    label_subject = {}
    for subject, labels in GCIDE_LABELS.items():
        for label in labels:
            label_subject[label] = subject
    pattern = re.compile(r'\((' + '|'.join(re.escape(l) for l in label_subject) + r')\)')
    with gzip.open('/usr/share/dictd/gcide.dict.dz', 'rt', encoding='utf-8', errors='replace') as f:
        text = f.read()
    # Paragraphs: a sense, or an entry's head with its first sense.
    for paragraph in re.split(r'\n\s*\n', text):
        found = {label_subject[m.group(1)] for m in pattern.finditer(paragraph)}
        if len(found) != 1:
            continue
        body = clean_gcide(pattern.sub(' ', paragraph))
        if len(body.split()) >= 4:
            corpus.setdefault(found.pop(), []).append(body)


def wordnet(corpus):
    words = {}
    entries = []
    for part in ['noun', 'verb', 'adj', 'adv']:
        with open('/usr/share/wordnet/data.' + part, encoding='utf-8', errors='replace') as f:
            for line in f:
                if line.startswith('  '):
                    continue
                head, _, gloss = line.partition(' | ')
                fields = head.split()
                count = int(fields[3], 16)
                synset_words = [fields[4 + 2 * i] for i in range(count)]
                words[fields[0] + fields[2][0].replace('s', 'a')] = synset_words
                k = 4 + 2 * count
                pointers = int(fields[k])
                domains = [fields[k + 1 + 4 * i + 1] + fields[k + 1 + 4 * i + 2]
                           for i in range(pointers) if fields[k + 1 + 4 * i] == ';c']
                if domains:
                    entries.append((synset_words, gloss.strip(), domains))
    domain_subject = {}
    for subject, names in WORDNET_DOMAINS.items():
        for name in names:
            domain_subject[name] = subject
    for synset_words, gloss, domains in entries:
        found = set()
        for domain in domains:
            for word in words.get(domain, [])[:1]:
                word = word.lower()
                if word in domain_subject:
                    found.add(domain_subject[word])
        if len(found) == 1:
            text = ', '.join(w.replace('_', ' ') for w in synset_words) + ': ' + gloss
            corpus.setdefault(found.pop(), []).append(re.sub(r'\s+', ' ', text))


def foldoc(corpus):
    with gzip.open('/usr/share/dictd/foldoc.dict.dz', 'rt', encoding='utf-8', errors='replace') as f:
        text = f.read()
    for entry in re.split(r'\n(?=\S)', text):
        lines = entry.split('\n')
        body = ' '.join(l.strip() for l in lines[1:])
        body = re.sub(r'\(\d{4}-\d{2}-\d{2}\)', ' ', body)
        body = re.sub(r'\([a-z]+://[^)]*\)', ' ', body).replace('{', '').replace('}', '')
        body = re.sub(r'\s+', ' ', body).strip()
        if len(body.split()) >= 8:
            corpus.setdefault('COMP', []).append(lines[0].strip() + ': ' + body)


# Field labels of the English-Russian dictionary of V. K. Mueller (mueller7-dict).
MUELLER_LABELS = {
    'LAW': ['юр'], 'MED': ['мед', 'анат', 'физиол'], 'CHEM': ['хим'], 'MUS': ['муз'],
    'MIL': ['воен'], 'AGRI': ['с-х'], 'FIN': ['фин', 'ком', 'эк', 'бирж'],
    'ENG': ['тех', 'эл', 'рад'], 'SPORT': ['спорт'],
}


def mueller(corpus):
    """The Russian side of the labelled senses: one sense (its line and the
    lines that continue it) a text, the English words taken out."""
    label_subject = {}
    for subject, labels in MUELLER_LABELS.items():
        for label in labels:
            label_subject['_' + label + '.'] = subject
    path = '/usr/share/dictd/mueller7.dict.dz'
    if not os.path.exists(path):
        return
    with gzip.open(path, 'rt', encoding='utf-8', errors='replace') as f:
        text = f.read()
    senses = re.split(r'\n\s*(?:\d+\.|\d+\)|[а-я]\))\s', text)
    for sense in senses:
        found = {label_subject[m] for m in re.findall(r'_[^\s_]+\.', sense) if m in label_subject}
        if len(found) != 1:
            continue
        body = re.sub(r'_[^\s_]+\.', ' ', sense)
        body = re.sub(r'\[[^\]]*\]', ' ', body)
        body = re.sub(r"[A-Za-z][A-Za-z'-]*", ' ', body)
        body = re.sub(r'\s+', ' ', body).strip()
        if len(body.split()) >= 2:
            corpus.setdefault(found.pop(), []).append(body)


def russian_catalogues(corpus):
    for path in sorted(glob.glob('/usr/share/locale/ru/LC_MESSAGES/*.mo')):
        name = os.path.basename(path)
        # Not computing (names of countries, languages, scripts, currencies),
        # or near manual pages, which stay out of every corpus.
        if name.startswith(('iso_', 'man-db', 'help2man')):
            continue
        try:
            with open(path, 'rb') as f:
                catalog = gettext.GNUTranslations(f)._catalog
        except Exception:
            continue
        texts = sorted(v for k, v in catalog.items() if k and isinstance(v, str) and v.strip())
        # One document per twenty messages of one catalogue.
        for i in range(0, len(texts), 20):
            corpus.setdefault('COMP', []).append('\n'.join(texts[i:i + 20]))


# Fortune files about none of the subjects (general news, fiction, sayings).
OFF_TOPIC_FORTUNES = ['literature', 'love', 'wisdom', 'people', 'pets', 'food', 'platitudes',
                      'men-women', 'kids', 'humorists', 'miscellaneous', 'news', 'politics', 'work']
# The same in Russian, from fortunes-ru.
OFF_TOPIC_FORTUNES_RU = ['ru/' + name for name in [
    'life', 'love', 'friendship', 'happy', 'human_being', 'knowledge', 'time', 'truth', 'wealth',
    'success', 'book', 'art', 'fidelity', 'flirt', 'lovers', 'man_and_woman', 'relations',
    'sympathy', 'innocence', 'conscience', 'foolish', 'freewill', 'genious', 'ego_and_alt']]
OFF_TOPIC_BUNDLE = 8
MAX_OFF_TOPIC_DOCUMENTS = 200
# General language for learning, from other fortune files (none of the
# off-topic ones above, none about a subject, and no saying that the
# off-topic ones hold): learned as one more subject, BACKGROUND, whose
# sources the rebuild throws away, so that words of everyday language (если,
# только, жизнь, человек; life, people) stop counting as the mark of a
# subject whose texts happen to be prose.
BACKGROUND_FORTUNES = ['art', 'cookie', 'education', 'ethnic', 'fortunes', 'goedel', 'magic',
                       'riddles', 'songs-poems', 'startrek', 'zippy', 'paradoxum', 'tao',
                       'pratchett']
BACKGROUND_FORTUNES_RU = ['ru/' + name for name in [
    'citates', 'education', 'future', 'life_k', 'other', 'religion', 'treason', 'truth_and_lie',
    'work', 'drink', 'if', 'eshe']]
BACKGROUND_SUBJECT = 'BACKGROUND'


def sayings_of(names):
    sayings = []
    for name in names:
        path = '/usr/share/games/fortunes/' + name
        if os.path.exists(path):
            with open(path, encoding='utf-8', errors='replace') as f:
                sayings += [t.strip() for t in f.read().split('\n%\n') if len(t.split()) >= 5]
    return sayings


def background(out, names, off_topic_names):
    reserved = set(sayings_of(off_topic_names))
    sayings = [t for t in sayings_of(names) if t not in reserved]
    folder = os.path.join(out, 'learn', BACKGROUND_SUBJECT)
    os.makedirs(folder, exist_ok=True)
    for i in range(0, len(sayings), OFF_TOPIC_BUNDLE):
        with open(os.path.join(folder, '%05d.txt' % (i // OFF_TOPIC_BUNDLE)), 'w',
                  encoding='utf-8') as f:
            f.write('\n\n'.join(sayings[i:i + OFF_TOPIC_BUNDLE]) + '\n')
    print('%s/learn/%s: %d sayings' % (out, BACKGROUND_SUBJECT, len(sayings)))


def off_topic(out, names):
    sayings = sayings_of(names)
    bundles = [sayings[i:i + OFF_TOPIC_BUNDLE] for i in range(0, len(sayings), OFF_TOPIC_BUNDLE)]
    if len(bundles) > MAX_OFF_TOPIC_DOCUMENTS:
        step = len(bundles) / MAX_OFF_TOPIC_DOCUMENTS
        bundles = [bundles[int(i * step)] for i in range(MAX_OFF_TOPIC_DOCUMENTS)]
    os.makedirs(os.path.join(out, 'off_topic'), exist_ok=True)
    for i, bundle in enumerate(bundles):
        with open(os.path.join(out, 'off_topic', '%04d.txt' % i), 'w', encoding='utf-8') as f:
            f.write('\n\n'.join(bundle) + '\n')
    print('%s/off_topic: %d documents' % (out, len(bundles)))


def write(corpus, out):
    for subject, texts in sorted(corpus.items()):
        learn = [t for i, t in enumerate(texts) if i % HELD_OUT_EVERY != 0]
        held = [t for i, t in enumerate(texts) if i % HELD_OUT_EVERY == 0]
        if len(learn) > MAX_LEARN_PER_SUBJECT:
            step = len(learn) / MAX_LEARN_PER_SUBJECT
            learn = [learn[int(i * step)] for i in range(MAX_LEARN_PER_SUBJECT)]
        os.makedirs(os.path.join(out, 'learn', subject), exist_ok=True)
        os.makedirs(os.path.join(out, 'held_out', subject), exist_ok=True)
        for i, text in enumerate(learn):
            with open(os.path.join(out, 'learn', subject, '%05d.txt' % i), 'w', encoding='utf-8') as f:
                f.write(text + '\n')
        bundles = [held[i:i + HELD_OUT_BUNDLE] for i in range(0, len(held), HELD_OUT_BUNDLE)]
        if len(bundles) > MAX_HELD_OUT_DOCUMENTS:
            step = len(bundles) / MAX_HELD_OUT_DOCUMENTS
            bundles = [bundles[int(i * step)] for i in range(MAX_HELD_OUT_DOCUMENTS)]
        for i, bundle in enumerate(bundles):
            if len(bundle) < HELD_OUT_BUNDLE // 2:
                continue
            with open(os.path.join(out, 'held_out', subject, '%04d.txt' % i), 'w', encoding='utf-8') as f:
                f.write('\n\n'.join(bundle) + '\n')
        print('%s/%s: %d learned, %d held out (%d documents)' %
              (out, subject, len(learn), len(held), len(bundles)))


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: extract_corpus.py OUT')
    out = sys.argv[1]
    english = {}
    gcide(english)
    wordnet(english)
    foldoc(english)
    write(english, os.path.join(out, 'en'))
    off_topic(os.path.join(out, 'en'), OFF_TOPIC_FORTUNES)
    background(os.path.join(out, 'en'), BACKGROUND_FORTUNES, OFF_TOPIC_FORTUNES)
    russian = {}
    mueller(russian)
    russian_catalogues(russian)
    write(russian, os.path.join(out, 'ru'))
    off_topic(os.path.join(out, 'ru'), OFF_TOPIC_FORTUNES_RU)
    background(os.path.join(out, 'ru'), BACKGROUND_FORTUNES_RU, OFF_TOPIC_FORTUNES_RU)


if __name__ == '__main__':
    main()
